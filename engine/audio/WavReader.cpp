#include "engine/audio/WavReader.h"

#include <cstring>

namespace engine {
namespace {

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

} // namespace

bool DecodeWav(std::span<const uint8_t> b, DecodedAudio& out, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint8_t* ck = b.data() + pos;
        const uint32_t size = U32(ck + 4);
        const size_t body = pos + 8;
        const size_t avail = b.size() - body;
        if (std::memcmp(ck, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) {
                error = "the format chunk is cut short";
                return false;
            }
            format = U16(ck + 8);
            channels = U16(ck + 10);
            rate = U32(ck + 12);
            blockAlign = U16(ck + 20);
            bits = U16(ck + 22);
            if (format == kExtensible && size >= 40 && avail >= 40) format = U16(ck + 32);
            haveFmt = true;
        } else if (std::memcmp(ck, "data", 4) == 0) {
            data = b.data() + body;
            // A writer that never patched the size leaves 0 or 0xFFFFFFFF: take what is there.
            dataSize = (size == 0 || size > avail) ? avail : size;
            break;
        }
        if (size > avail) break;
        pos = body + size + (size & 1);
    }
    if (!haveFmt) {
        error = "no format chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    if (channels < 1 || channels > 2) {
        error = std::to_string(channels) + " channels (only mono and stereo are played)";
        return false;
    }
    if (rate < 1000 || rate > 384000) {
        error = "a sample rate of " + std::to_string(rate) + " Hz";
        return false;
    }
    const bool isFloat = format == kFloat && bits == 32;
    const bool isInt = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!isFloat && !isInt) {
        error = "sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return false;
    }
    const int bytesPerSample = bits / 8;
    if (blockAlign != bytesPerSample * channels)
        blockAlign = static_cast<uint16_t>(bytesPerSample * channels);
    const size_t frames = dataSize / blockAlign;
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    out.samples.resize(frames * channels);
    const uint8_t* p = data;
    for (size_t i = 0; i < frames * channels; ++i, p += bytesPerSample) {
        float v = 0;
        if (isFloat) {
            uint32_t u = U32(p);
            std::memcpy(&v, &u, 4);
            if (!(v == v)) v = 0; // NaN
        } else if (bits == 8) {
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<int16_t>(U16(p)) / 32768.0f;
        } else if (bits == 24) {
            int32_t s = (p[0] << 8) | (p[1] << 16) | (uint32_t(p[2]) << 24);
            v = static_cast<float>(s / 2147483648.0);
        } else {
            v = static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
        }
        out.samples[i] = v < -1 ? -1 : (v > 1 ? 1 : v);
    }
    return true;
}

} // namespace engine
