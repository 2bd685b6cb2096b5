/*
 * Runs one build from start to end. The calling thread collects the jobs, hashes what each one
 * depends on and takes over stored results whose hash and files still match. The other jobs go to
 * a thread pool, where each task writes only to its own slot. Once the pool has finished, the
 * calling thread reads the slots in order, updates the cache and writes the manifest. A failed
 * asset becomes an error in the summary and does not stop the others.
 */
#include "Build.h"

#include "Art.h"
#include "Cache.h"
#include "Content.h"
#include "Generators.h"
#include "Hash.h"
#include "ThreadPool.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace assetgen {

// Binary mode keeps the bytes exactly as stored, which the hashes and copies depend on. If the
// file cannot be opened, out keeps its old content.
bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

Status WriteFileAtomic(const fs::path& path, const void* data, size_t size) {
    std::error_code ec;
    // The error code is not checked here: if the folder could not be made, opening the file below
    // fails and reports the path.
    fs::create_directories(path.parent_path(), ec);
    fs::path tmp = path;
    // The temporary file sits beside the target, so the rename stays within one folder and
    // replaces an older file in one step.
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return Status::Fail(path.string() + ": cannot write (check the output folder's permissions)");
        out.write(static_cast<const char*>(data), std::streamsize(size));
        if (!out) return Status::Fail(path.string() + ": write failed (disk full?)");
    }
    fs::rename(tmp, path, ec);
    if (ec)
        return Status::Fail(path.string() + ": cannot move the finished file into place: " + ec.message());
    return Status::Ok();
}

namespace {

// The memo means a file named by many jobs, such as a font, is read once per run. It has no lock,
// so call this only from the calling thread, as RunBuild does before the pool starts. A file that
// cannot be read still gives a hash, which changes once the file appears.
std::string FileHash(const fs::path& p, std::map<std::string, std::string>& memo) {
    auto it = memo.find(p.string());
    if (it != memo.end()) return it->second;
    std::string bytes;
    Hasher h;
    if (ReadFile(p, bytes))
        h.Add(bytes);
    else
        h.Add("missing");
    return memo[p.string()] = h.Hex();
}

AssetResult CopyAsset(const AssetJob& job, const BuildContext& ctx) {
    AssetResult r;
    fs::path src = job.recipe.value("source", std::string());
    std::string bytes;
    if (!ReadFile(src, bytes)) {
        r.status = Status::Fail(src.string() + ": cannot read; install its Debian package");
        return r;
    }
    // A font at /some/dir/DejaVuSans.ttf becomes fonts/DejaVuSans.ttf; the other kind that reaches
    // this point goes to soundfonts/. The path stays relative because the manifest and the cache
    // both store it that way.
    std::string rel = (job.kind == "font" ? "fonts/" : "soundfonts/") + src.filename().string();
    r.status = WriteFileAtomic(ctx.outDir / rel, bytes.data(), bytes.size());
    r.files.push_back(rel);
    r.entry = {{"type", job.kind}, {"file", rel}};
    return r;
}

// Runs on pool threads, with a context whose tempDir belongs to this job alone. A new kind needs a
// branch here, or its jobs fail as unknown.
AssetResult BuildOne(const AssetJob& job, const BuildContext& ctx, FontSet& fonts) {
    if (job.kind == "art") return BuildArt(job, ctx, fonts);
    if (job.kind == "voice") return BuildVoice(job, ctx);
    if (job.kind == "sfx") return BuildSfx(job, ctx);
    if (job.kind == "music") return BuildMusic(job, ctx);
    if (job.kind == "midi") return BuildMidi(job, ctx);
    if (job.kind == "video") return BuildVideo(job, ctx, fonts);
    if (job.kind == "font" || job.kind == "soundfont") return CopyAsset(job, ctx);
    AssetResult r;
    r.status = Status::Fail("unknown asset kind " + job.kind);
    return r;
}

} // namespace

BuildSummary RunBuild(BuildContext ctx, const BuildOptions& options) {
    auto t0 = std::chrono::steady_clock::now();
    BuildSummary sum;
    // The context was passed by value, so filling in the default does not touch the caller's copy.
    if (ctx.tempDir.empty()) ctx.tempDir = ctx.outDir / ".tmp";
    std::error_code ec;
    fs::create_directories(ctx.outDir, ec);
    if (ec) {
        sum.errors.push_back(ctx.outDir.string() + ": cannot create the output folder: " + ec.message());
        return sum;
    }
    if (!fs::is_directory(ctx.contentDir, ec)) {
        sum.errors.push_back(ctx.contentDir.string() + ": content folder not found (pass --content DIR)");
        return sum;
    }
    std::vector<AssetJob> jobs = CollectJobs(ctx, sum.errors);
    if (!options.only.empty()) {
        std::set<std::string> want(options.only.begin(), options.only.end());
        // Filtering comes after the full collection, so a video chosen alone still carries the
        // recipes of the art it uses. It must also come before the slots are made, because they
        // point into jobs.
        std::erase_if(jobs, [&](const AssetJob& j) { return !want.count(j.name); });
        for (const std::string& n : options.only)
            if (std::none_of(jobs.begin(), jobs.end(), [&](const AssetJob& j) { return j.name == n; }))
                sum.errors.push_back("--only " + n + ": no content file defines this asset");
    }

    // The generator's own bytes are part of every hash, so a new assetgen rebuilds everything it changed.
    std::string self;
    Hasher exeHash;
    // On Linux this path is the running program itself. If it cannot be read, the hasher keeps its
    // starting value and the builds go on.
    if (ReadFile("/proc/self/exe", self)) exeHash.Add(self);
    std::map<std::string, std::string> fileMemo;

    BuildCache cache;
    fs::path cacheFile = ctx.outDir / ".assetgen-cache.json";
    if (!options.force) cache.Load(cacheFile);

    struct Slot {
        const AssetJob* job;
        std::string hash;
        AssetResult result;
        bool fresh = false;
    };
    std::vector<Slot> slots;
    slots.reserve(jobs.size());
    for (const AssetJob& j : jobs) {
        Hasher h;
        h.AddU64(exeHash.Value());
        h.Add(j.kind);
        h.Add(j.name);
        // The JSON library keeps object keys sorted, so reordering keys in a content file does not
        // change the hash, while changing a value does.
        h.Add(j.recipe.dump());
        for (const fs::path& in : j.inputs) h.Add(FileHash(in, fileMemo));
        slots.push_back({&j, h.Hex(), {}, false});
    }

    FontSet fonts(ctx.fontDir);
    // The standard lets hardware_concurrency return 0 when the count is unknown, hence the minimum
    // of one thread.
    unsigned threads = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    {
        ThreadPool pool(threads);
        // Slow kinds first so the pool does not end waiting on one long job.
        std::vector<Slot*> order;
        // These pointers stay valid because nothing is added to slots from here on.
        for (Slot& s : slots) order.push_back(&s);
        auto weight = [](const std::string& k) {
            return k == "music" ? 0 : k == "video" ? 1 : k == "voice" ? 2 : k == "art" ? 3 : 4;
        };
        // A lower weight starts earlier, so music (0) goes before art (3). The stable sort keeps
        // the collected order within a weight.
        std::stable_sort(order.begin(), order.end(),
                         [&](Slot* a, Slot* b) { return weight(a->job->kind) < weight(b->job->kind); });
        for (Slot* s : order) {
            // On a hit the slot keeps its default ok status and fresh stays false, so it counts in
            // total but not in rebuilt. Tasks do not touch the cache, which lets this loop read it
            // while they run.
            if (const CacheRecord* rec = cache.Current(s->job->name, s->hash, ctx.outDir)) {
                s->result.entry = rec->entry;
                s->result.files = rec->files;
                continue;
            }
            s->fresh = true;
            // The slot pointer is copied because the loop variable moves on. The references stay
            // valid because Wait returns before any of those objects goes away.
            pool.Submit([s, &ctx, &fonts, &options] {
                BuildContext local = ctx;
                local.tempDir = ctx.tempDir / s->job->name;
                // An exception from a builder becomes this asset's failure, so the remaining tasks
                // and the cleanup below still run.
                try {
                    s->result = BuildOne(*s->job, local, fonts);
                } catch (const std::exception& e) {
                    s->result.status = Status::Fail(std::string("internal error: ") + e.what());
                }
                std::error_code rmEc;
                fs::remove_all(local.tempDir, rmEc);
                if (!options.quiet && s->result.status.ok) std::printf("  built %s\n", s->job->name.c_str());
            });
        }
        // The results may be read only after this, since tasks write their slots without a lock.
        pool.Wait();
    }
    fs::remove_all(ctx.tempDir, ec);

    json manifest = {{"version", 1}, {"assets", json::object()}};
    for (Slot& s : slots) {
        if (!s.result.status.ok) {
            sum.errors.push_back(s.job->sourceFile + ": asset \"" + s.job->name +
                                 "\": " + s.result.status.error);
            continue;
        }
        if (s.fresh) {
            ++sum.rebuilt;
            // Only a successful build is recorded, so a failed one is not stored under its new
            // hash.
            cache.Put(s.job->name, {s.hash, s.result.entry, s.result.files});
        }
        manifest["assets"][s.job->name] = s.result.entry;
        ++sum.total;
    }
    std::string text = manifest.dump(2) + "\n";
    if (Status st = WriteFileAtomic(ctx.outDir / "manifest.json", text.data(), text.size()); !st.ok)
        sum.errors.push_back(st.error);
    if (Status st = cache.Save(cacheFile); !st.ok) sum.errors.push_back(st.error);
    sum.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return sum;
}

} // namespace assetgen
