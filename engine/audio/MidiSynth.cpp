/*
 * Renders one MIDI song through FluidSynth as interleaved stereo. Create builds the settings, the
 * synthesiser and the soundfont, and must succeed before the rest is used; Start then takes a copy
 * of the song and gives it a fresh player. Read produces the samples and, while looping, replaces
 * the player at each song length and notes the frame where that pass began. PassStart searches
 * those notes, which lets the caller turn a played position into a place in the song.
 */
#include "engine/audio/MidiSynth.h"

#include "engine/core/Log.h"

#include "engine/audio/FluidLibrary.h"

#include <algorithm>

namespace engine {
namespace {

void RouteFluidLog(int level, const char* message, void*) {
    if (level == FLUID_PANIC || level == FLUID_ERR) Log::Warning(std::string("FluidSynth: ") + message);
}

// Set by the first synthesiser made; every other call follows one.
const FluidApi* gFluid = nullptr;

// The static initialiser runs once per process, so later synthesisers leave the log handlers as
// they are. Errors go to the engine's log, while warnings and chatter get no handler.
void QuietFluid() {
    static const bool once = [] {
        gFluid->fluid_set_log_function(FLUID_PANIC, RouteFluidLog, nullptr);
        gFluid->fluid_set_log_function(FLUID_ERR, RouteFluidLog, nullptr);
        gFluid->fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        gFluid->fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        gFluid->fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        return true;
    }();
    (void)once;
}

} // namespace

struct MidiSynth::Fluid {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
};

MidiSynth::MidiSynth() = default;

std::shared_ptr<MidiSynth> MidiSynth::Create(const std::string& soundfontPath, std::string& error) {
    if (!gFluid && !(gFluid = FluidSynthApi(error))) return nullptr;
    QuietFluid();
    std::shared_ptr<MidiSynth> s(new MidiSynth());
    s->fluid_ = std::make_unique<Fluid>();
    s->fluid_->settings = gFluid->new_fluid_settings();
    if (!s->fluid_->settings) {
        error = "FluidSynth could not start";
        return nullptr;
    }
    gFluid->fluid_settings_setnum(s->fluid_->settings, "synth.sample-rate", kRate);
    gFluid->fluid_settings_setint(s->fluid_->settings, "synth.threadsafe-api", 0);
    // The song advances with the samples we render, not with the wall clock.
    gFluid->fluid_settings_setstr(s->fluid_->settings, "player.timing-source", "sample");
    // Read makes a new player for each pass; a reset at that point would cut off notes still
    // sounding. Start resets the synthesiser itself instead.
    gFluid->fluid_settings_setint(s->fluid_->settings, "player.reset-synth", 0);
    s->fluid_->synth = gFluid->new_fluid_synth(s->fluid_->settings);
    if (!s->fluid_->synth) {
        error = "FluidSynth could not make a synthesiser";
        return nullptr;
    }
    if (gFluid->fluid_synth_sfload(s->fluid_->synth, soundfontPath.c_str(), 1) == FLUID_FAILED) {
        error = "the soundfont " + soundfontPath + " cannot be loaded";
        return nullptr;
    }
    return s;
}

MidiSynth::~MidiSynth() {
    // A Create that fails midway also ends here, so each part is checked before it is deleted.
    // Player, synthesiser and settings go in that order because each was made from the next.
    if (!fluid_ || !gFluid) return;
    if (fluid_->player) {
        gFluid->fluid_player_stop(fluid_->player);
        gFluid->delete_fluid_player(fluid_->player);
    }
    if (fluid_->synth) gFluid->delete_fluid_synth(fluid_->synth);
    if (fluid_->settings) gFluid->delete_fluid_settings(fluid_->settings);
}

// Used by Start and again for each further pass. The old player is stopped and deleted first, so
// two never drive the synthesiser together.
bool MidiSynth::NewPlayer(std::string& error) {
    if (fluid_->player) {
        gFluid->fluid_player_stop(fluid_->player);
        gFluid->delete_fluid_player(fluid_->player);
        fluid_->player = nullptr;
    }
    fluid_->player = gFluid->new_fluid_player(fluid_->synth);
    if (!fluid_->player ||
        gFluid->fluid_player_add_mem(fluid_->player, song_.data(), song_.size()) != FLUID_OK ||
        gFluid->fluid_player_play(fluid_->player) != FLUID_OK) {
        error = "FluidSynth refused the song";
        return false;
    }
    return true;
}

bool MidiSynth::Start(const std::vector<uint8_t>& song, int64_t songFrames, std::string& error) {
    song_ = song;
    // At least one frame, since a looping pass of zero frames would keep Read starting passes
    // without ever rendering.
    songFrames_ = std::max<int64_t>(songFrames, 1);
    rendered_ = 0;
    passStarts_.assign(1, 0);
    gFluid->fluid_synth_system_reset(fluid_->synth);
    return NewPlayer(error);
}

// Finds the last pass start not after the frame. With starts 0, 441000 and 882000, frame 500000
// gives 441000.
int64_t MidiSynth::PassStart(int64_t frame) const {
    auto it = std::upper_bound(passStarts_.begin(), passStarts_.end(), frame);
    return it == passStarts_.begin() ? 0 : *(it - 1);
}

// Splits a request at the pass boundary. With a song of 1000 frames, 900 rendered and 256 wanted,
// it renders 100, starts the next pass at frame 1000, then renders the other 156.
int MidiSynth::Read(float* out, int frames) {
    int done = 0;
    while (done < frames) {
        int n = frames - done;
        const int64_t passEnd = passStarts_.back() + songFrames_;
        if (loop_ && rendered_ < passEnd) n = static_cast<int>(std::min<int64_t>(n, passEnd - rendered_));
        if (loop_ && rendered_ >= passEnd) {
            // Start the next pass exactly one song length after the last; held notes ring on.
            passStarts_.push_back(passEnd);
            std::string error;
            if (!NewPlayer(error)) Log::Warning("The looping song could not start again: " + error + ".");
            continue;
        }
        float* p = out + static_cast<size_t>(done) * 2;
        // Left and right share one buffer: offsets 0 and 1 with a step of 2 interleave them.
        gFluid->fluid_synth_write_float(fluid_->synth, n, p, 0, 2, p, 1, 2);
        rendered_ += n;
        done += n;
    }
    return frames; // the song's end is decided by the player from the played position
}

} // namespace engine
