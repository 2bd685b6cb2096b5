/*
 * Turns a line of text into a finished WAV with two external programs: espeak speaks the words
 * into raw.wav, then sox shapes, pads and levels that into shaped.wav, which is read back and
 * written to the output folder. RunProgram starts a tool, waits for it and quotes the end of its
 * log on failure. Each step needs the file of the step before, so the first failing one ends the
 * job.
 */
#include "Generators.h"
#include "Levels.h"
#include "Process.h"
#include "Wav.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace assetgen {

// Runs without a shell, so arguments need no quoting. argv must hold at least the program name,
// which is looked up on PATH if it has no slash.
Status RunProgram(const std::vector<std::string>& argv, const fs::path& logFile) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open above: stderr is pointed at whatever stdout is then, so both end up in
    // the log.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // A tool that tries to read input gets end of file instead of waiting.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0)
        return Status::Fail(argv[0] + " could not be started (" + std::string(std::strerror(rc)) +
                            "); install the Debian package " + (argv[0] == "sox" ? "sox" : argv[0]));
    int status = 0;
    // A signal can interrupt the wait; trying again makes sure the child is reaped and status is
    // filled in.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Status::Ok();
    std::string log;
    ReadFile(logFile, log);
    if (log.size() > 400) log = log.substr(log.size() - 400);
    return Status::Fail(argv[0] + " failed: " + log);
}

namespace {
// "%g" keeps fractions short: 0.25 becomes "0.25", where std::to_string would give "0.250000".
// Values that are neither strings nor numbers are skipped.
void AddArg(std::vector<std::string>& args, const json& v) {
    if (v.is_string())
        args.push_back(v.get<std::string>());
    else if (v.is_number_integer())
        args.push_back(std::to_string(v.get<long long>()));
    else if (v.is_number()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v.get<double>());
        args.push_back(buf);
    }
}
} // namespace

AssetResult BuildVoice(const AssetJob& job, const BuildContext& ctx) {
    AssetResult r;
    const json& voice = job.recipe["voice"];
    const json& line = job.recipe["line"];
    std::string lang = line.value("lang", std::string("tr"));
    std::error_code ec;
    fs::create_directories(ctx.tempDir, ec);
    fs::path words = ctx.tempDir / "words.txt", raw = ctx.tempDir / "raw.wav",
             shaped = ctx.tempDir / "shaped.wav";
    std::string text = line["words"];
    if (Status st = WriteFileAtomic(words, text.data(), text.size()); !st.ok) {
        r.status = st;
        return r;
    }
    // Any language other than "tr" is spoken with the en-us voice. The variant is appended with a
    // plus, as in "tr+m3".
    std::string base = lang == "tr" ? "tr" : "en-us";
    std::string variant = voice.value("variant", std::string("m3"));
    std::vector<std::string> speak = {ctx.espeak,
                                      "-v",
                                      base + (variant.empty() ? "" : "+" + variant),
                                      "-s",
                                      std::to_string(voice.value("speed", 150)),
                                      "-p",
                                      std::to_string(voice.value("pitch", 50)),
                                      "-a",
                                      std::to_string(voice.value("amplitude", 120)),
                                      "-g",
                                      std::to_string(voice.value("gap", 2)),
                                      "-w",
                                      raw.string(),
                                      "-f",
                                      words.string()};
    if (Status st = RunProgram(speak, ctx.tempDir / "espeak.log"); !st.ok) {
        r.status = st;
        return r;
    }
    // -R: repeatable (fixed seeds), -D: no dither, so sox gives the same bytes every run.
    std::vector<std::string> shape = {ctx.sox, "-R", "-D", "-V1", raw.string(), "-r",
                                      "44100", "-b", "16", "-c",  "1",          shaped.string()};
    // sox applies effects in the order given: the voice's first, then the line's, then the fixed
    // ones.
    for (const json& a : voice.value("sox", json::array())) AddArg(shape, a);
    for (const json& a : line.value("sox", json::array())) AddArg(shape, a);
    // The closing rate undoes any sample rate change by the effects before it, and pad adds 0.03 s
    // of silence in front and 0.08 s behind. The normalizing gain comes last so nothing alters the
    // peak afterwards; its level is the next argument.
    for (const char* a : {"rate", "44100", "pad", "0.03", "0.08", "gain", "-n"}) shape.push_back(a);
    shape.push_back(std::to_string(int(kVoicePeakDb)));
    if (Status st = RunProgram(shape, ctx.tempDir / "sox.log"); !st.ok) {
        r.status = st;
        return r;
    }
    Sound s;
    if (Status st = ReadWav(shaped, s); !st.ok) {
        r.status = st;
        return r;
    }
    std::string rel = "audio/" + job.name + ".wav";
    r.status = WriteWav(ctx.outDir / rel, s);
    r.files.push_back(rel);
    r.entry = {{"type", "audio"}, {"file", rel}, {"length", std::round(s.Length() * 10000) / 10000}};
    return r;
}

} // namespace assetgen
