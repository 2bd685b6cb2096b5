#pragma once
// Reads a video file with FFmpeg (opened with the first video): frames as RGBA pictures one after
// another, and the sound track as a whole.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Opens the file's first video stream; false with `error` set when it cannot be read.
    bool Open(const std::string& path, std::string& error);
    int width() const { return width_; }
    int height() const { return height_; }
    /// Seconds from the first frame to the end of the last one.
    double length() const { return length_; }
    double frameRate() const { return fps_; }
    /// Decodes the next frame into `rgba` (width × height × 4, top row first) with its time in
    /// seconds; false at the end of the stream.
    bool Next(std::vector<uint8_t>& rgba, double& seconds);
    /// Goes back to the first frame.
    bool Rewind();

    /// Decodes the whole first sound track of `path` to interleaved floats at 44.1 kHz (mono or
    /// stereo); false when there is none or it cannot be read.
    static bool DecodeAudio(const std::string& path, std::vector<float>& samples, int& channels,
                            std::string& error);

private:
    struct Av;
    std::unique_ptr<Av> av_;
    int width_ = 0;
    int height_ = 0;
    double length_ = 0;
    double fps_ = 0;
    int64_t decoded_ = 0;
};

} // namespace engine
