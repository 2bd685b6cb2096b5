#pragma once
// One sound playing on a source: the clip or a one-shot, or a stream. Shared by the backends.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// What a stream produced lately, by absolute frame number, for the output-sample query.
class StreamRing {
public:
    explicit StreamRing(std::shared_ptr<AudioStream> stream);
    /// Pulls up to `frames` new frames from the stream; returns them (interleaved) and how many came.
    int Produce(int frames, const float** out);
    /// Pulls until `frame` frames were produced in all, or the stream ends.
    void ProduceTo(int64_t frame);
    /// Sample of `channel` at an absolute frame position; 0 outside the frames kept.
    float SampleAt(double frame, int channel) const;
    int64_t produced() const { return produced_; }
    bool ended() const { return ended_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    const std::shared_ptr<AudioStream>& stream() const { return stream_; }

    static constexpr int kKeptFrames = 32768;

private:
    float Kept(int64_t frame, int channel) const;
    std::shared_ptr<AudioStream> stream_;
    std::vector<float> ring_;
    std::vector<float> scratch_;
    int64_t produced_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    bool ended_ = false;
};

/// Per-voice state a backend keeps (OpenAL names).
struct BackendVoice {
    virtual ~BackendVoice() = default;
};

/// Levels and place of a voice, worked out from its source and the listener.
struct VoiceMix {
    float gain = 1;
    float pitch = 1;
    /// Direction from the listener in its own frame (x right, y up, z forward); zero for 2D sound.
    Vector3 direction{0, 0, 0};
};

struct Voice {
    std::shared_ptr<AudioClip> clip;
    std::unique_ptr<StreamRing> stream;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
    bool finished = false;
    float volumeScale = 1;
    /// Play position in frames: within the clip, or frames of the stream played since its start.
    double cursor = 0;
    VoiceMix mix;
    std::unique_ptr<BackendVoice> backend;

    int frequency() const { return clip ? clip->frequency() : (stream ? stream->frequency() : 44100); }
    int channels() const { return clip ? clip->channels() : (stream ? stream->channels() : 1); }
    /// Sample at a play position, wrapping for looped clips.
    float SampleAt(double frame, int channel) const;
    /// Moves the play position on by `dt` seconds at the voice's pitch, the way a clock would (not
    /// while paused or finished). A clip then wraps when it loops or ends at its length; a stream ends
    /// where its production stopped, after being pulled one frame ahead when `pullStream` (when no
    /// device pulls it); a voice with neither ends at once.
    void AdvanceByClock(float dt, bool pullStream);
};

} // namespace engine
