/*
 * Makes sound clips from samples in memory or from WAV and Ogg files, and hands out their samples
 * on demand. Loading settles only the layout; the first reader that finds the clip not ready
 * decodes it under a mutex, filling either the 16-bit or the float buffer, and then raises the
 * ready flag. Releasing the samples lowers that flag, so the next reader decodes again from the
 * stored path. An Ogg clip can also be opened as a stream, which leaves the buffers and the flag
 * alone.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/WavReader.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

constexpr size_t kHeadBytes = 64 * 1024; // enough for any header before a WAV's data chunk

// Reads at most `limit` bytes from the start of the file, while `fileSize` gets the full size, so
// a caller can tell whether it holds only the head. A short read still returns true, with `out`
// cut to the bytes that came; only a file that cannot be opened gives false.
bool ReadBytes(const std::string& path, size_t limit, std::vector<uint8_t>& out, size_t& fileSize) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    fileSize = static_cast<size_t>(in.tellg());
    in.seekg(0);
    out.resize(std::min(fileSize, limit));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<size_t>(in.gcount()));
    return true;
}

bool IsOgg(const std::vector<uint8_t>& b) {
    return b.size() >= 4 && b[0] == 'O' && b[1] == 'g' && b[2] == 'g' && b[3] == 'S';
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<float> samples,
                                             int channels, int frequency) {
    auto c = std::make_shared<AudioClip>();
    c->name_ = name;
    // A refused clip keeps the member defaults: one channel, 44100 Hz, no frames, and ready from
    // the start, so nothing tries to decode it.
    if (channels < 1 || channels > 2 || frequency < 1000 || frequency > 384000) {
        Log::Error("Audio clip \"" + name + "\" asked for " + std::to_string(channels) + " channels at " +
                   std::to_string(frequency) +
                   " Hz: use 1 or 2 channels at 1000..384000 Hz. The clip is silent.");
        return c;
    }
    c->channels_ = channels;
    c->frequency_ = frequency;
    // Drops a trailing partial frame, so that every frame has a sample per channel: 7 stereo
    // samples become 6, which is 3 frames.
    samples.resize(samples.size() - samples.size() % channels);
    c->frames_ = samples.size() / channels;
    c->floats_ = std::move(samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, const std::string& name) {
    const std::string clipName = name.empty() ? path : name;
    std::vector<uint8_t> head;
    size_t fileSize = 0;
    if (!ReadBytes(path, kHeadBytes, head, fileSize)) {
        Log::Error("Sound file " + path + " is missing: rebuild the assets. \"" + clipName +
                   "\" stays silent.");
        return Create(clipName, {}, 1, 44100);
    }
    std::string error;
    int channels = 0, frequency = 0;
    size_t frames = 0;
    bool ok = false, isFloat = false;
    // The content picks the reader, not the name: a file that starts with "OggS" is read as Vorbis
    // whatever its extension.
    const bool ogg = IsOgg(head);
    const bool oggName = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    if (head.empty()) {
        error = "the file is empty";
    } else if (oggName && !ogg) {
        // Named as Vorbis: a WAV reader's complaint would send the reader looking in the wrong place.
        error = "not an Ogg Vorbis file: it does not start with \"OggS\"";
    } else if (ogg) {
        // Vorbis headers need the whole stream to find its length.
        if (fileSize > head.size()) ReadBytes(path, fileSize, head, fileSize);
        ok = ProbeOgg(head, channels, frequency, frames, error);
    } else {
        WavLayout l;
        ok = ProbeWav(head, fileSize, l, error);
        // Chunks ahead of the samples can push the data chunk past the 64 KB head, so the whole
        // file is probed before giving up. The test compares the exact error text, so a change of
        // that wording in the WAV reader would turn this retry off.
        if (!ok && fileSize > head.size() && error == "no data chunk") {
            ReadBytes(path, fileSize, head, fileSize);
            ok = ProbeWav(head, fileSize, l, error);
        }
        channels = l.channels, frequency = l.frequency, frames = l.frames, isFloat = l.isFloat;
    }
    if (!ok) {
        Log::Error("Sound file " + path + " is damaged (" + error + "): rebuild the assets. \"" + clipName +
                   "\" stays silent.");
        return Create(clipName, {}, 1, 44100);
    }
    auto c = std::make_shared<AudioClip>();
    c->name_ = clipName;
    c->path_ = path;
    c->source_ = ogg ? Source::Ogg : Source::Wav;
    c->floatFile_ = isFloat;
    c->frames_ = frames;
    c->channels_ = channels;
    c->frequency_ = frequency;
    // With no frames there is nothing to decode, so the clip counts as ready at once; otherwise
    // the first use runs Decode.
    c->ready_.store(frames == 0, std::memory_order_release);
    return c;
}

void AudioClip::Decode() const {
    std::lock_guard lock(decodeMutex_);
    // Two threads can both find the clip not ready; the second waits for the lock and then leaves
    // here instead of filling the buffers again.
    if (ready_.load(std::memory_order_acquire)) return;
    const size_t n = frames_ * static_cast<size_t>(channels_);
    std::vector<uint8_t> bytes;
    size_t fileSize = 0;
    std::string error;
    bool ok = ReadBytes(path_, SIZE_MAX, bytes, fileSize);
    if (!ok) {
        error = "it is gone";
    } else if (source_ == Source::Ogg) {
        pcm_.resize(n);
        ok = DecodeOggPcm16(bytes, channels_, frames_, pcm_.data(), error);
    } else {
        WavLayout l;
        // The buffers are sized from the channel count and frames found at load, so a file that
        // now has another channel count is refused.
        ok = ProbeWav(bytes, bytes.size(), l, error) && l.channels == channels_;
        if (ok && floatFile_) {
            floats_.resize(n);
            WavToFloat(std::span<const uint8_t>(bytes).subspan(l.dataOffset), l, frames_, floats_.data());
        } else if (ok) {
            pcm_.resize(n);
            WavToPcm16(std::span<const uint8_t>(bytes).subspan(l.dataOffset), l, frames_, pcm_.data());
        }
    }
    if (!ok) {
        Log::Error("Sound file " + path_ + " could not be decoded (" +
                   (error.empty() ? "it changed" : error) + "): rebuild the assets. \"" + name_ +
                   "\" plays silence.");
        // Zeros for the full length keep each index SampleAt computes in range. The floats are
        // cleared so that a clip never holds both kinds.
        pcm_.assign(n, 0);
        floats_.clear();
    }
    // Raised last: the release store pairs with the acquire load in EnsureDecoded, so a thread
    // that sees true also sees the filled buffers.
    ready_.store(true, std::memory_order_release);
}

std::unique_ptr<OggStream> AudioClip::OpenStream() const {
    std::vector<uint8_t> bytes;
    size_t fileSize = 0;
    std::string error = "it is gone";
    std::unique_ptr<OggStream> s;
    if (source_ == Source::Ogg && ReadBytes(path_, SIZE_MAX, bytes, fileSize))
        s = OggStream::Open(std::move(bytes), error);
    if (s && s->channels() != channels_) s.reset(), error = "it changed";
    if (!s)
        Log::Error("Sound file " + path_ + " could not be decoded (" + error + "): rebuild the assets. \"" +
                   name_ + "\" plays silence.");
    return s;
}

// Pointers into the sample data end here, so a caller must have finished with them or copied the
// samples.
bool AudioClip::ReleaseSamples() {
    std::lock_guard lock(decodeMutex_);
    if (source_ == Source::Memory || frames_ == 0 || !ready_.load(std::memory_order_acquire)) return false;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<int16_t>().swap(pcm_);
    std::vector<float>().swap(floats_);
    ready_.store(false, std::memory_order_release);
    return true;
}

const std::vector<int16_t>& AudioClip::pcm16() const {
    EnsureDecoded();
    return pcm_;
}

const std::vector<float>& AudioClip::floats() const {
    EnsureDecoded();
    return floats_;
}

float AudioClip::SampleAt(double frame, int channel) const {
    const int n = samples();
    // Written as !(frame >= 0) so that NaN is turned away too.
    if (n == 0 || !(frame >= 0) || frame >= n) return 0;
    EnsureDecoded();
    if (channel >= channels_) channel = channels_ - 1;
    if (channel < 0) channel = 0;
    const int i = static_cast<int>(frame);
    const float t = static_cast<float>(frame - i);
    // For a stereo clip at frame 2.25, channel 1: i is 2, t is 0.25, `at` is 5 and `next` is 7,
    // giving a quarter of the way from sample 5 to sample 7. The last frame has no successor and
    // blends with itself.
    const size_t at = static_cast<size_t>(i) * channels_ + channel;
    const size_t next = i + 1 < n ? at + channels_ : at;
    float a, b;
    if (!pcm_.empty()) {
        a = pcm_[at] / 32768.0f;
        b = pcm_[next] / 32768.0f;
    } else {
        a = floats_[at];
        b = floats_[next];
    }
    return a + (b - a) * t;
}

namespace {
// The bool exists so that its initializer registers the loader during static initialization.
const bool kClipLoader = [] {
    Assets::RegisterLoader<AudioClip>(
        [](const AssetInfo& info) { return AudioClip::Load(info.path, info.name); });
    return true;
}();
} // namespace

} // namespace engine
