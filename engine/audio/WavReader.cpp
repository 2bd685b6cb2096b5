/*
 * Finds the samples of a WAV file and converts them to 16-bit integers or floats. ProbeWav walks
 * the chunks and fills a WavLayout, turning down formats the converters do not handle, so both
 * converters rely on a layout that passed it. They take bytes that begin at the layout's data
 * offset, and fill with silence whatever those bytes do not cover. DecodeWav runs both steps on a
 * file held whole in memory.
 */
#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Little-endian whatever the host. The top byte is widened to unsigned first, since 0x80 or more
// shifted by 24 does not fit a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

float FloatAt(const uint8_t* p) {
    float v = 0;
    const uint32_t u = U32(p);
    std::memcpy(&v, &u, 4);
    // NaN would pass through the clamp, as its comparisons are all false; infinities do clamp to
    // -1 or 1.
    if (!(v == v)) return 0; // NaN
    return std::clamp(v, -1.0f, 1.0f);
}

} // namespace

bool ProbeWav(std::span<const uint8_t> b, size_t fileSize, WavLayout& out, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    // With fileSize at least b.size(), the loop condition below keeps body within the file, so the
    // unsigned subtraction for avail cannot wrap.
    fileSize = std::max(fileSize, b.size());
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFmt = false, haveData = false;
    size_t dataOffset = 0, dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint8_t* ck = b.data() + pos;
        const uint32_t size = U32(ck + 4);
        const size_t body = pos + 8;
        // Counted against the whole file, while b may be only its head: a chunk's size is judged
        // by avail, but reading its bytes also needs a check on b.size().
        const size_t avail = fileSize - body;
        if (std::memcmp(ck, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16 || b.size() < body + 16) {
                error = "the format chunk is cut short";
                return false;
            }
            format = U16(ck + 8);
            channels = U16(ck + 10);
            rate = U32(ck + 12);
            bits = U16(ck + 22);
            // The extensible form holds the real format code 24 bytes into the chunk body, hence
            // the 26 bytes needed. If they are not at hand, format stays 0xFFFE and is refused
            // below.
            if (format == kExtensible && size >= 40 && avail >= 40 && b.size() >= body + 26)
                format = U16(ck + 32);
            haveFmt = true;
        } else if (std::memcmp(ck, "data", 4) == 0) {
            dataOffset = body;
            // A writer that never patched the size leaves 0 or 0xFFFFFFFF: take what is there.
            dataSize = (size == 0 || size > avail) ? avail : size;
            haveData = true;
            break;
        }
        if (size > avail) break;
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        pos = body + size + (size & 1);
    }
    if (!haveFmt) {
        error = "no format chunk";
        return false;
    }
    if (!haveData) {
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
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    out.bits = bits;
    out.isFloat = isFloat;
    out.dataOffset = dataOffset;
    // The format check above rules out a zero divisor. A partial last frame is dropped: 11 bytes
    // of 16-bit stereo give 2 frames.
    out.frames = dataSize / (static_cast<size_t>(bits / 8) * channels);
    return true;
}

// 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes 32512. Wider integers
// keep their top two bytes without rounding: a 24-bit sample skips its first byte, a 32-bit one
// its first two.
void WavToPcm16(std::span<const uint8_t> samples, const WavLayout& l, size_t frames, int16_t* out) {
    const size_t step = static_cast<size_t>(l.bits / 8);
    // Counts single samples, not frames, and stops at the last whole one in the input.
    const size_t n = std::min(frames * l.channels, samples.size() / step);
    const uint8_t* p = samples.data();
    for (size_t i = 0; i < n; ++i, p += step) {
        if (l.isFloat)
            out[i] = static_cast<int16_t>(std::lrint(FloatAt(p) * 32767.0f));
        else if (l.bits == 8)
            out[i] = static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
        else
            out[i] = static_cast<int16_t>(U16(p + step - 2)); // the top 16 bits
    }
    std::fill(out + n, out + frames * l.channels, int16_t(0));
}

void WavToFloat(std::span<const uint8_t> samples, const WavLayout& l, size_t frames, float* out) {
    const size_t step = static_cast<size_t>(l.bits / 8);
    const size_t n = std::min(frames * l.channels, samples.size() / step);
    const uint8_t* p = samples.data();
    for (size_t i = 0; i < n; ++i, p += step) {
        float v = 0;
        if (l.isFloat) {
            v = FloatAt(p);
        } else if (l.bits == 8) {
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (l.bits == 16) {
            v = static_cast<int16_t>(U16(p)) / 32768.0f;
        } else if (l.bits == 24) {
            // The three bytes go to the top of the 32-bit value, so the sign bit lands in place
            // and the 32-bit divisor fits: 00 00 80 gives -1.0.
            const int32_t s = (p[0] << 8) | (p[1] << 16) | (uint32_t(p[2]) << 24);
            v = static_cast<float>(s / 2147483648.0);
        } else {
            v = static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
        }
        out[i] = std::clamp(v, -1.0f, 1.0f);
    }
    std::fill(out + n, out + frames * l.channels, 0.0f);
}

bool DecodeWav(std::span<const uint8_t> bytes, DecodedAudio& out, std::string& error) {
    WavLayout l;
    if (!ProbeWav(bytes, bytes.size(), l, error)) return false;
    out.channels = l.channels;
    out.frequency = l.frequency;
    out.samples.resize(l.frames * l.channels);
    // The offset is within bytes because the probe read the data chunk's header there. The span
    // may run on into later chunks; l.frames bounds what is converted.
    WavToFloat(bytes.subspan(l.dataOffset), l, l.frames, out.samples.data());
    return true;
}

} // namespace engine
