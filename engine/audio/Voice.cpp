/*
 * Keeps a stream's latest output in a ring and moves a voice's play position by elapsed time.
 * Produce is the one place that reads the stream: it hands the new frames to its caller and also
 * files them in the ring, where SampleAt later blends them by absolute frame number.
 * AdvanceByClock moves the cursor and can pull the stream ahead of it.
 */
#include "engine/audio/Voice.h"

#include <algorithm>
#include <cmath>

namespace engine {

StreamRing::StreamRing(std::shared_ptr<AudioStream> stream) : stream_(std::move(stream)) {
    if (stream_) {
        channels_ = std::clamp(stream_->channels(), 1, 2);
        frequency_ = std::max(1000, stream_->frequency());
    } else {
        ended_ = true;
    }
    ring_.assign(static_cast<size_t>(kKeptFrames) * channels_, 0.0f);
}

int StreamRing::Produce(int frames, const float** out) {
    // The caller gets a pointer into this buffer, so it holds only until the next Produce.
    scratch_.assign(static_cast<size_t>(std::max(frames, 0)) * channels_, 0.0f);
    *out = scratch_.data();
    if (ended_ || frames <= 0) return 0;
    int got = stream_->Read(scratch_.data(), frames);
    got = std::clamp(got, 0, frames);
    // A short read ends the stream for good; later calls return 0 without reading.
    if (got < frames) ended_ = true;
    for (int i = 0; i < got; ++i) {
        // Frame 32770 lands in slot 2, over frame 2.
        const size_t slot = static_cast<size_t>((produced_ + i) % kKeptFrames) * channels_;
        for (int c = 0; c < channels_; ++c)
            ring_[slot + c] = scratch_[static_cast<size_t>(i) * channels_ + c];
    }
    produced_ += got;
    return got;
}

void StreamRing::ProduceTo(int64_t frame) {
    const float* unused = nullptr;
    // Each pass gains all it asked for or sets ended_, so this terminates: from 1000 to 10000 it
    // asks for 4096, 4096 and 808.
    while (!ended_ && produced_ < frame)
        Produce(static_cast<int>(std::min<int64_t>(frame - produced_, 4096)), &unused);
}

float StreamRing::Kept(int64_t frame, int channel) const {
    if (frame < 0 || frame >= produced_ || frame < produced_ - kKeptFrames) return 0;
    return ring_[static_cast<size_t>(frame % kKeptFrames) * channels_ + std::min(channel, channels_ - 1)];
}

float StreamRing::SampleAt(double frame, int channel) const {
    // Written this way round so that NaN is turned away too.
    if (!(frame >= 0)) return 0;
    const int64_t i = static_cast<int64_t>(frame);
    const float t = static_cast<float>(frame - static_cast<double>(i));
    const float a = Kept(i, channel);
    return a + (Kept(i + 1, channel) - a) * t;
}

float Voice::SampleAt(double frame, int channel) const {
    if (clip) {
        const int n = clip->samples();
        if (n == 0) return 0;
        if (loop) {
            frame = std::fmod(frame, static_cast<double>(n));
            // fmod keeps the sign: -1 in a clip of 100 frames becomes 99.
            if (frame < 0) frame += n;
        }
        return clip->SampleAt(frame, channel);
    }
    return stream ? stream->SampleAt(frame, channel) : 0.0f;
}

void Voice::AdvanceByClock(float dt, bool pullStream) {
    if (paused || finished) return;
    cursor += static_cast<double>(dt) * std::max(0.0f, mix.pitch) * frequency();
    if (clip) {
        const double n = clip->samples();
        // An empty looping clip must not reach fmod with 0, which gives NaN; it finishes below
        // instead.
        if (loop && n > 0) {
            cursor = std::fmod(cursor, n);
        } else if (cursor >= n) {
            cursor = n;
            finished = true;
        }
    } else if (stream) {
        // Keep one frame ahead so the newest sample can be blended.
        if (pullStream) stream->ProduceTo(static_cast<int64_t>(std::ceil(cursor)) + 1);
        const double produced = static_cast<double>(stream->produced());
        if (stream->ended() && cursor >= produced) {
            cursor = produced;
            finished = true;
        }
    } else {
        finished = true;
    }
}

} // namespace engine
