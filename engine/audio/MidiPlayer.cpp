/*
 * Turns a song name into sound: Play reads and measures the file, makes or reuses a synthesiser
 * for the wanted soundfont, and hands it to the audio source as a stream. From then on Update
 * compares the source's played time with the song's length to notice the end, since the
 * synthesiser's stream does not end by itself. Failures end in Fail, which logs at once but leaves
 * the event to the next Update.
 */
#include "engine/audio/MidiPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/MidiFile.h"
#include "engine/audio/MidiSynth.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {
constexpr const char* kSystemSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr const char* kSoundfontAsset = "TimGM6mb";

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

// Also called by Play when no source is known yet, so a song can start before the engine has run
// Awake.
void MidiPlayer::Awake() {
    source_ = GetComponent<AudioSource>();
    if (!source_) {
        source_ = gameObject().AddComponent<AudioSource>();
        source_->playOnAwake = false;
    }
}

// A matching soundfont asset wins; otherwise a name that was set is taken as a file path, and the
// system path serves only when none was set.
std::string MidiPlayer::SoundfontPath() const {
    const std::string want = soundfont.empty() ? kSoundfontAsset : soundfont;
    if (const AssetInfo* a = Assets::Find(want); a && a->type == "soundfont") return a->path;
    if (!soundfont.empty()) return soundfont;
    return kSystemSoundfont;
}

bool MidiPlayer::Load(std::string& error) {
    std::string path;
    if (const AssetInfo* a = Assets::Find(midiName); a && a->type == "midi")
        path = a->path;
    else if (std::filesystem::path(midiName).extension() == ".mid")
        path = midiName;
    else {
        error = "the song \"" + midiName +
                "\" is not among the built assets (check the name or rebuild the assets)";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        error = "the song file " + path + " is missing (rebuild the assets)";
        return false;
    }
    MidiFileInfo info;
    std::string why;
    if (!ReadMidiFileInfo(bytes, info, why)) {
        error = "the song file " + path + " is damaged (" + why + "; rebuild the assets)";
        return false;
    }
    // The members change only once the file has been read and checked, so a failed load leaves the
    // previous song's bytes, length and name consistent.
    songBytes_ = std::move(bytes);
    songSeconds_ = info.seconds;
    loadedName_ = midiName;
    return true;
}

void MidiPlayer::Fail(const std::string& what) {
    Log::Error("MIDI song \"" + midiName + "\" cannot play: " + what + ".");
    if (source_) source_->Stop();
    playing_ = false;
    // Update raises the event, so a listener does not run inside the caller's Play. The name is
    // kept because midiName may change before then.
    failPending_ = true;
    failedName_ = midiName;
}

void MidiPlayer::Play(bool alreadyLoaded) {
    if (!source_) Awake();
    playing_ = false;
    std::string error;
    // The loaded bytes are reused only if the caller asks for it and midiName still names them;
    // otherwise the file is read again.
    if (!(alreadyLoaded && loadedName_ == midiName && !songBytes_.empty()) && !Load(error))
        return Fail(error);
    const std::string font = SoundfontPath();
    // Loading a soundfont is repeated only when its path changes; otherwise the same synthesiser
    // starts the new song.
    if (!synth_ || synthFont_ != font) {
        synth_.reset();
        synth_ = MidiSynth::Create(font, error);
        if (!synth_) return Fail(error + " (install timgm6mb-soundfont or set the soundfont)");
        synthFont_ = font;
    }
    const auto frames = static_cast<int64_t>(std::llround(songSeconds_ * MidiSynth::kRate));
    if (!synth_->Start(songBytes_, frames, error)) return Fail(error);
    synth_->SetLoop(loop);
    source_->PlayStream(synth_);
    // PlayStream reports nothing back here, so the source is asked whether the stream really runs.
    if (!source_->streamActive()) return Fail("its audio source cannot play (is the object active?)");
    playingName_ = midiName;
    playing_ = true;
}

void MidiPlayer::Stop() {
    // A player with no song running leaves the source alone.
    if (playing_ && source_) source_->Stop();
    playing_ = false;
}

// The source counts across passes, so the start of the current pass is taken off. A looping
// 10-second song played for 23 seconds is at frame 1014300, its pass began at 882000, and the
// result is 3.
double MidiPlayer::time() const {
    if (!playing_ || !source_ || !synth_) return 0;
    const auto played = static_cast<int64_t>(static_cast<double>(source_->time()) * MidiSynth::kRate);
    return double(played - synth_->PassStart(played)) / MidiSynth::kRate;
}

void MidiPlayer::Update() {
    if (failPending_) {
        // Cleared before the event, so a listener whose own Play fails sets it again for the next
        // frame.
        failPending_ = false;
        onMidiFinished.Invoke(failedName_, MidiEndReason::LoadFailed);
    }
    if (!playing_ || !source_ || !synth_) return;
    // Passed on every frame, so changing loop while a song plays takes effect.
    synth_->SetLoop(loop);
    if (!source_->streamActive()) { // stopped from outside (the source was stopped or disabled)
        playing_ = false;
        return;
    }
    const double played = static_cast<double>(source_->time()) * MidiSynth::kRate;
    const auto at = static_cast<int64_t>(played);
    const double songFrames = songSeconds_ * MidiSynth::kRate;
    // The small tolerance, in frames, keeps rounding in the time from delaying the end.
    if (played - static_cast<double>(synth_->PassStart(at)) + 1e-6 >= songFrames && !loop) {
        // State and source are settled before the event, so a listener can call Play for the next
        // song without this code stopping it afterwards.
        playing_ = false;
        source_->Stop();
        onMidiFinished.Invoke(playingName_, MidiEndReason::EndOfSong);
    }
}

void MidiPlayer::OnDisable() { Stop(); }

void MidiPlayer::Reflect(TypeBuilder<MidiPlayer>& t) {
    t.field("midiName", &MidiPlayer::midiName)
        .field("loop", &MidiPlayer::loop)
        .field("soundfont", &MidiPlayer::soundfont)
        .field("onMidiFinished", &MidiPlayer::onMidiFinished)
        .method("Play", &MidiPlayer::Play)
        .method("Stop", &MidiPlayer::Stop);
}

VORTELAK_COMPONENT(MidiPlayer);

} // namespace engine
