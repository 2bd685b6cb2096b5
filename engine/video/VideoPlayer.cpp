/*
 * Plays a video by keeping one decoded frame waiting beside the one on show. Prepare opens the
 * decoder, turns the whole sound track into a clip and shows the first frame; Update then advances
 * clock_ and shows each waiting frame whose time has come. Play, Pause and Stop steer that clock
 * together with the AudioSource that carries the sound. A prepared overlay player also enters a
 * shared list, which it must leave before it dies.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/video/VideoDecoder.h"

#include <algorithm>

namespace engine {
namespace {
// Built on first use, so it does not depend on the order in which files initialise their statics.
// The pointers own nothing.
std::vector<VideoPlayer*>& Overlays() {
    static std::vector<VideoPlayer*> v;
    return v;
}
} // namespace

VideoPlayer::VideoPlayer() = default;
// The list holds raw pointers, so a player that went away without leaving it would dangle. Erasing
// one that is not listed does nothing.
VideoPlayer::~VideoPlayer() { std::erase(Overlays(), this); }

const std::vector<VideoPlayer*>& VideoPlayer::overlayPlayers() { return Overlays(); }

void VideoPlayer::Awake() {
    if (playOnAwake && !source.empty()) Play();
}

// An asset of another type with the same name does not count: source is then taken as a file path.
std::string VideoPlayer::ResolvePath() const {
    if (const AssetInfo* a = Assets::Find(source); a && a->type == "video") return a->path;
    return source;
}

void VideoPlayer::Prepare() {
    if (prepared_) return;
    if (source.empty()) {
        Log::Error("VideoPlayer on \"" + name() + "\" has no source: set a video asset name or file.");
        return;
    }
    const std::string path = ResolvePath();
    // Opened into a local, so a failure leaves prepared_ false and a later Play tries again.
    auto dec = std::make_unique<VideoDecoder>();
    std::string error;
    if (!dec->Open(path, error)) {
        Log::Error("Video \"" + source + "\" cannot be opened from " + path + " (" + error +
                   "): it will not play. Rebuild the assets or fix the name.");
        return;
    }
    decoder_ = std::move(dec);
    openedPath_ = path;
    length_ = decoder_->length();
    std::vector<float> samples;
    int channels = 1;
    // A file without a readable sound track still plays: soundTrack_ stays null and the sound
    // steps are skipped.
    soundTrack_.reset();
    if (VideoDecoder::DecodeAudio(path, samples, channels, error) && !samples.empty())
        soundTrack_ = AudioClip::Create(source + " (sound)", std::move(samples), channels, 44100);
    texture_ = Texture::FromPixels(
        decoder_->width(), decoder_->height(),
        std::vector<uint8_t>(static_cast<size_t>(decoder_->width()) * decoder_->height() * 4, 0));
    clock_ = 0;
    // ShowPending adds one for each frame shown, so starting from -1 makes the first frame number
    // 0.
    frame_ = -1;
    DecodePending();
    ShowPending();
    prepared_ = true;
    // Update raises the event, so a listener added just after Prepare returns still hears it.
    announcePrepared_ = true;
    if (renderMode == VideoRenderMode::CameraOverlay &&
        std::find(Overlays().begin(), Overlays().end(), this) == Overlays().end())
        Overlays().push_back(this);
}

void VideoPlayer::DecodePending() { hasPending_ = decoder_ && decoder_->Next(pending_, pendingTime_); }

void VideoPlayer::ShowPending() {
    if (!hasPending_ || !texture_) return;
    // The swap avoids copying the picture; the old pixels end up in pending_, which the next
    // decode fills.
    std::swap(texture_->mutablePixels(), pending_);
    texture_->Touch();
    ++frame_;
    DecodePending();
}

AudioSource* VideoPlayer::SoundOut() {
    if (AudioSource* s = audioOutput.get()) return s;
    AudioSource* s = GetComponent<AudioSource>();
    if (!s) {
        s = gameObject().AddComponent<AudioSource>();
        s->playOnAwake = false;
    }
    // Remembered because Pause and Stop look only at audioOutput.
    audioOutput.reset(s);
    return s;
}

void VideoPlayer::StartSound() {
    if (!soundTrack_) return;
    AudioSource* s = SoundOut();
    s->clip = soundTrack_;
    // Update restarts the sound itself when the video wraps round.
    s->loop = false;
    s->Play();
    if (clock_ > 0) s->SetTime(static_cast<float>(clock_));
}

void VideoPlayer::Play() {
    if (!prepared_) Prepare();
    // Still unprepared here means the file could not be opened.
    if (!prepared_) return;
    if (playing_) return;
    if (clock_ >= length_ && length_ > 0) Stop(); // played out: start over
    playing_ = true;
    AudioSource* s = soundTrack_ ? SoundOut() : nullptr;
    // Resumes only when the source still holds this clip and is past its start. Otherwise
    // StartSound sets the clip again and seeks to clock_.
    if (s && s->clip == soundTrack_ && s->time() > 0)
        s->UnPause();
    else
        StartSound();
}

void VideoPlayer::Pause() {
    playing_ = false;
    if (soundTrack_ && audioOutput) audioOutput->Pause();
}

void VideoPlayer::Stop() {
    playing_ = false;
    clock_ = 0;
    if (soundTrack_ && audioOutput) audioOutput->Stop();
    if (decoder_ && decoder_->Rewind()) {
        frame_ = -1;
        DecodePending();
        ShowPending();
    }
}

void VideoPlayer::Update() {
    if (playing_) {
        // One long step can pass several frames. With frames 0.04 s apart and a step of 0.1 s from
        // the start, those at 0.04 and 0.08 are shown in turn and the one at 0.12 waits.
        clock_ += Time::unscaledDelta();
        while (hasPending_ && pendingTime_ <= clock_ + 1e-9) ShowPending();
        if (clock_ >= length_) {
            // A video of zero length ends instead of starting over in every update.
            if (isLooping && length_ > 0) {
                clock_ = 0;
                if (decoder_->Rewind()) {
                    frame_ = -1;
                    DecodePending();
                    ShowPending();
                }
                StartSound();
            } else {
                // Resting exactly on the length is how the next Play knows to start over.
                clock_ = length_;
                playing_ = false;
            }
            loopPointReached.Invoke();
        }
    }
    if (announcePrepared_) {
        announcePrepared_ = false;
        prepareCompleted.Invoke();
    }
}

void VideoPlayer::OnDisable() {
    Pause();
    std::erase(Overlays(), this);
}

void VideoPlayer::Reflect(TypeBuilder<VideoPlayer>& t) {
    t.field("source", &VideoPlayer::source)
        .field("playOnAwake", &VideoPlayer::playOnAwake)
        .field("isLooping", &VideoPlayer::isLooping)
        .field("renderMode", &VideoPlayer::renderMode)
        .field("audioOutput", &VideoPlayer::audioOutput)
        .field("prepareCompleted", &VideoPlayer::prepareCompleted)
        .field("loopPointReached", &VideoPlayer::loopPointReached)
        .method("Prepare", &VideoPlayer::Prepare)
        .method("Play", &VideoPlayer::Play)
        .method("Pause", &VideoPlayer::Pause)
        .method("Stop", &VideoPlayer::Stop);
}

VORTELAK_COMPONENT(VideoPlayer);

} // namespace engine
