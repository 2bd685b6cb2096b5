#include "engine/audio/WavReader.h"

#include <algorithm>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

stb_vorbis* Open(std::span<const uint8_t> bytes, std::string& error) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &err, nullptr);
    if (!v) {
        error = "not a readable Ogg Vorbis stream (decoder error " + std::to_string(err) + ")";
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2) {
        error = std::to_string(info.channels) + " channels (only mono and stereo are played)";
        stb_vorbis_close(v);
        return nullptr;
    }
    return v;
}

} // namespace

bool DecodeOgg(std::span<const uint8_t> bytes, DecodedAudio& out, std::string& error) {
    stb_vorbis* v = Open(bytes, error);
    if (!v) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    out.channels = info.channels;
    out.frequency = static_cast<int>(info.sample_rate);
    out.samples.clear();
    std::vector<float> chunk(4096 * info.channels);
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(),
                                                                    static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
    }
    stb_vorbis_close(v);
    return true;
}

bool ProbeOgg(std::span<const uint8_t> bytes, int& channels, int& frequency, size_t& frames,
              std::string& error) {
    stb_vorbis* v = Open(bytes, error);
    if (!v) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    channels = info.channels;
    frequency = static_cast<int>(info.sample_rate);
    frames = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    if (frequency < 1000 || frequency > 384000) {
        error = "a sample rate of " + std::to_string(frequency) + " Hz";
        return false;
    }
    return true;
}

bool DecodeOggPcm16(std::span<const uint8_t> bytes, int channels, size_t frames, int16_t* out,
                    std::string& error) {
    stb_vorbis* v = Open(bytes, error);
    if (!v) return false;
    size_t done = 0;
    while (done < frames) {
        const size_t room = (frames - done) * static_cast<size_t>(channels);
        const int want = static_cast<int>(std::min<size_t>(room, 1 << 20));
        const int got = stb_vorbis_get_samples_short_interleaved(v, channels, out + done * channels, want);
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    stb_vorbis_close(v);
    for (size_t i = done * channels; i < frames * channels; ++i) out[i] = 0;
    return true;
}

std::unique_ptr<OggStream> OggStream::Open(std::vector<uint8_t> bytes, std::string& error) {
    std::unique_ptr<OggStream> s(new OggStream());
    s->bytes_ = std::move(bytes);
    s->v_ = engine::Open(s->bytes_, error);
    if (!s->v_) return nullptr;
    s->channels_ = stb_vorbis_get_info(s->v_).channels;
    return s;
}

OggStream::~OggStream() {
    if (v_) stb_vorbis_close(v_);
}

int OggStream::Read(int16_t* out, int frames) {
    int done = 0;
    while (done < frames) {
        const int got = stb_vorbis_get_samples_short_interleaved(v_, channels_, out + done * channels_,
                                                                 (frames - done) * channels_);
        if (got <= 0) break;
        done += got;
    }
    return done;
}

bool OggStream::Seek(size_t frame) { return stb_vorbis_seek(v_, static_cast<unsigned>(frame)) != 0; }

} // namespace engine
