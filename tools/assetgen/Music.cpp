/*
 * Renders a parsed score through FluidSynth and stores it as a normalized audio file. RenderScore
 * converts beats to sample frames, sorts the note events, and alternates between sending the
 * events that are due and rendering up to the next one. It then either folds the ringing tail into
 * the loop's start or trims it. BuildMusic checks the recipe first, scales the result to its peak
 * and picks OGG or WAV by what the build supports.
 */
#include "Generators.h"
#include "Hash.h"
#include "Levels.h"
#include "Ogg.h"
#include "Score.h"
#include "Wav.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace assetgen {

namespace {

// The log handlers are global to the library, so they are cleared once per process; a null handler
// silences that level.
void QuietFluid() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

struct FluidDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

// A note change at an absolute output frame; order 0 is a note-off and 1 a note-on.
struct Event {
    long frame;
    int order; // offs first
    int channel, key, vel;
};

} // namespace

/// Renders a score through FluidSynth into stereo float samples at `rate`.
Status RenderScore(const Score& score, const fs::path& soundfont, int rate, double reverb, Sound& out) {
    QuietFluid();
    std::error_code ec;
    if (!fs::exists(soundfont, ec))
        return Status::Fail(soundfont.string() + ": soundfont not found (install timgm6mb-soundfont)");
    std::unique_ptr<fluid_settings_t, FluidDeleter> settings(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", rate);
    fluid_settings_setint(settings.get(), "synth.reverb.active", reverb > 0 ? 1 : 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.polyphony", 256);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
    // Declared after settings so that it is destroyed first: the synth uses the settings object
    // during its lifetime.
    std::unique_ptr<fluid_synth_t, FluidDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth) return Status::Fail("FluidSynth could not start");
    // The final 1 resets the channel presets to the new soundfont, so loading has to come before
    // the program changes below.
    if (fluid_synth_sfload(synth.get(), soundfont.c_str(), 1) == FLUID_FAILED)
        return Status::Fail(soundfont.string() + ": FluidSynth cannot load this soundfont");
    if (reverb > 0) {
        // Group -1 addresses all effect groups.
        fluid_synth_set_reverb_group_roomsize(synth.get(), -1, std::clamp(reverb, 0.0, 1.0));
        fluid_synth_set_reverb_group_level(synth.get(), -1, 0.6);
    }

    // At 44100 Hz and 120 beats per minute a beat is 22050 frames, so four beats make 88200.
    const double framesPerBeat = rate * 60.0 / score.tempo;
    const long loopFrames = long(std::lround(score.beats * framesPerBeat));
    // Two and a half seconds of extra room for releases and reverb after the last beat.
    const long tail = long(rate * 2.5);
    std::vector<Event> evs;
    for (const Track& t : score.tracks) {
        if (t.channel != 9) fluid_synth_program_change(synth.get(), t.channel, t.program);
        fluid_synth_cc(synth.get(), t.channel, 7, t.volume);
        fluid_synth_cc(synth.get(), t.channel, 10, t.pan);
        fluid_synth_cc(synth.get(), t.channel, 91, t.reverb);
        for (const Note& n : t.notes) {
            long on = long(std::lround(n.beat * framesPerBeat));
            // At least one frame long, so the note-off sorts after its note-on. The end is not cut
            // at the loop point, so a held note rings on into the tail.
            long off = std::max(on + 1, long(std::lround((n.beat + n.len) * framesPerBeat)));
            if (on >= loopFrames) continue;
            evs.push_back({on, 1, t.channel, n.key, n.vel});
            evs.push_back({off, 0, t.channel, n.key, 0});
        }
    }
    std::stable_sort(evs.begin(), evs.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
    });
    const long total = loopFrames + tail;
    std::vector<float> left(size_t(total), 0.0f), right(size_t(total), 0.0f);
    long at = 0;
    size_t next = 0;
    // Each pass sends the events due at this frame, then renders up to the next event, so notes
    // start on their exact frame and not on a fixed block boundary. With the next event at 22050,
    // the first pass renders 22050 frames in one call.
    while (at < total) {
        while (next < evs.size() && evs[next].frame <= at) {
            const Event& e = evs[next++];
            if (e.order == 0)
                fluid_synth_noteoff(synth.get(), e.channel, e.key);
            else
                fluid_synth_noteon(synth.get(), e.channel, e.key, e.vel);
        }
        long until = next < evs.size() ? std::min(total, evs[next].frame) : total;
        long n = std::max(1L, until - at);
        n = std::min(n, total - at);
        // Both channels are written at offset at with stride 1, filling two separate arrays.
        fluid_synth_write_float(synth.get(), int(n), left.data(), int(at), 1, right.data(), int(at), 1);
        at += n;
    }
    long keep = total;
    if (score.loop) {
        // The release and reverb after the loop point belong to the loop's start.
        for (long i = loopFrames; i < total; ++i) {
            // With a loop of 88200 frames, frame 88300 is added to frame 100. The remainder also
            // handles a tail longer than the loop, which wraps round more than once. Reads stay at
            // or past loopFrames and writes below it, so no sample is added twice.
            left[size_t(i % loopFrames)] += left[size_t(i)];
            right[size_t(i % loopFrames)] += right[size_t(i)];
        }
        // Cutting exactly at the loop length keeps the repeat on the beat. The other branch never
        // trims below that length, so rests at the end of a song survive; its 1e-4 threshold is
        // -80 dBFS.
        keep = loopFrames;
    } else {
        // Drop the silent end of the tail.
        while (keep > loopFrames && std::fabs(left[size_t(keep - 1)]) < 1e-4f &&
               std::fabs(right[size_t(keep - 1)]) < 1e-4f)
            --keep;
    }
    out.sampleRate = rate;
    out.channels = 2;
    out.samples.resize(size_t(keep) * 2);
    for (long i = 0; i < keep; ++i) {
        out.samples[size_t(i) * 2] = left[size_t(i)];
        out.samples[size_t(i) * 2 + 1] = right[size_t(i)];
    }
    return Status::Ok();
}

AssetResult BuildMusic(const AssetJob& job, const BuildContext& ctx) {
    AssetResult r;
    Score score;
    if (r.status = ParseScore(job.recipe, score); !r.status.ok) return r;
    float peak = 0;
    // Checked before rendering, so a bad gain fails without the cost of synthesis. The fallback of
    // 0.8 gives a peak of about 0.566.
    if (r.status = PeakForGain(job.recipe, 0.8, peak); !r.status.ok) return r;
    Sound s;
    if (r.status = RenderScore(score, ctx.soundfont, 44100, job.recipe.value("reverb", 0.4), s); !r.status.ok)
        return r;
    // Has to follow the render, because folding the tail adds samples together and can raise the
    // peak.
    Normalize(s, peak);
    std::string rel;
    if (CanWriteOgg()) {
        std::vector<uint8_t> bytes;
        // The stream serial comes from the asset's name, so rebuilding the same song gives the
        // same serial.
        if (r.status =
                EncodeOgg(s, float(job.recipe.value("quality", 0.3)), uint32_t(HashString(job.name)), bytes);
            !r.status.ok)
            return r;
        rel = "audio/" + job.name + ".ogg";
        r.status = WriteFileAtomic(ctx.outDir / rel, bytes.data(), bytes.size());
    } else {
        rel = "audio/" + job.name + ".wav";
        r.status = WriteWav(ctx.outDir / rel, s);
    }
    r.files.push_back(rel);
    // The length comes from the finished samples, after folding or trimming, rounded to four
    // decimals.
    r.entry = {{"type", "audio"}, {"file", rel}, {"length", std::round(s.Length() * 10000) / 10000}};
    if (score.loop) r.entry["loop"] = true;
    return r;
}

} // namespace assetgen
