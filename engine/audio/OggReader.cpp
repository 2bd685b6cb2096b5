#include "engine/audio/WavReader.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

bool DecodeOgg(std::span<const uint8_t> bytes, DecodedAudio& out, std::string& error) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &err, nullptr);
    if (!v) {
        error = "not a readable Ogg Vorbis stream (decoder error " + std::to_string(err) + ")";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2) {
        error = std::to_string(info.channels) + " channels (only mono and stereo are played)";
        stb_vorbis_close(v);
        return false;
    }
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

} // namespace engine
