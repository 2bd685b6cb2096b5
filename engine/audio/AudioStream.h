#pragma once
// Sound made while it plays (a synthesiser, a decoder). The audio system pulls it on the main thread.
namespace engine {

class AudioStream {
public:
    virtual ~AudioStream() = default;
    /// 1 or 2.
    virtual int channels() const = 0;
    /// Sample rate in Hz.
    virtual int frequency() const = 0;
    /// Writes up to `frames` interleaved frames into `out`; returning fewer means the stream has ended.
    /// Called on the main thread only.
    virtual int Read(float* out, int frames) = 0;
};

} // namespace engine
