/*
 * Converts between float samples and 16-bit PCM WAV bytes, and scales sounds to a given peak.
 * Encoding builds the complete file in memory behind a 44-byte header; reading loads the file and
 * walks its chunks until it meets the samples. Numbers are handled byte by byte in little-endian
 * order, so the host's byte order doesn't matter.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace assetgen {

namespace {
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xff);
    b.push_back(v >> 8);
}
uint32_t Get32(const std::string& s, size_t at) {
    // The casts stop a signed char from spreading its sign bit over the higher bytes. The caller
    // must make sure four bytes exist at this position.
    return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8 | uint8_t(s[at + 2]) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t Get16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }
} // namespace

std::vector<uint8_t> EncodeWav(const Sound& sound) {
    std::vector<uint8_t> b;
    uint32_t dataBytes = uint32_t(sound.samples.size() * 2);
    b.reserve(44 + dataBytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 100 samples make 200 data bytes, a 244-byte
    // file and 236 here.
    Put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, uint16_t(sound.channels));
    Put32(b, uint32_t(sound.sampleRate));
    Put32(b, uint32_t(sound.sampleRate * sound.channels * 2));
    Put16(b, uint16_t(sound.channels * 2));
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataBytes);
    for (float f : sound.samples) {
        // Without the clamp, samples beyond full scale would wrap to the opposite sign when
        // narrowed to 16 bits.
        float c = std::clamp(f, -1.0f, 1.0f);
        int v = int(std::lround(c * 32767.0f));
        Put16(b, uint16_t(int16_t(v)));
    }
    return b;
}

Status WriteWav(const fs::path& path, const Sound& sound) {
    auto bytes = EncodeWav(sound);
    return WriteFileAtomic(path, bytes.data(), bytes.size());
}

Status ReadWav(const fs::path& path, Sound& sound) {
    std::string s;
    if (!ReadFile(path, s)) return Status::Fail(path.string() + ": cannot read the WAV file");
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0)
        return Status::Fail(path.string() + ": not a RIFF/WAVE file");
    size_t at = 12;
    int channels = 0, rate = 0, bits = 0;
    while (at + 8 <= s.size()) {
        std::string id = s.substr(at, 4);
        uint32_t len = Get32(s, at + 4);
        size_t body = at + 8;
        // Streamed WAVs (espeak, sox on pipes) may carry a bogus data length; clamp it.
        if (body + len > s.size() || len == 0xffffffffu) len = uint32_t(s.size() - body);
        if (id == "fmt " && len >= 16) {
            if (Get16(s, body) != 1) return Status::Fail(path.string() + ": only PCM WAV is supported");
            channels = Get16(s, body + 2);
            rate = int(Get32(s, body + 4));
            bits = Get16(s, body + 14);
        } else if (id == "data") {
            // If the data comes before "fmt ", bits is still 0 and the file is refused here.
            if (bits != 16 || channels <= 0) return Status::Fail(path.string() + ": WAV must be 16-bit PCM");
            sound.channels = channels;
            sound.sampleRate = rate;
            size_t n = len / 2;
            sound.samples.resize(n);
            // Dividing by 32768 maps -32768 to exactly -1. EncodeWav multiplies by 32767, so a
            // 32767 read here is written back as 32766.
            for (size_t i = 0; i < n; ++i) sound.samples[i] = int16_t(Get16(s, body + 2 * i)) / 32768.0f;
            return Status::Ok();
        }
        // Chunks are padded to an even size that len doesn't count: a 5-byte body is followed by
        // one pad byte.
        at = body + len + (len & 1);
    }
    return Status::Fail(path.string() + ": WAV has no data chunk");
}

void Normalize(Sound& sound, float peak) {
    float m = 0;
    for (float f : sound.samples) m = std::max(m, std::fabs(f));
    // Also avoids dividing by zero and blowing up near-silent noise.
    if (m < 1e-6f) return;
    float g = peak / m;
    for (float& f : sound.samples) f *= g;
}

} // namespace assetgen
