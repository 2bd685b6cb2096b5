/*
 * Decodes Ogg Vorbis from memory in three ways: whole to floats, whole to 16-bit samples of a
 * known size, or piece by piece through OggStream; ProbeOgg reads only the format and length. They
 * share one Open, which checks the page structure and checksums, then the lengths in the comment
 * header, and only then hands the bytes to stb_vorbis. That order matters, because the comment
 * check walks the pages without bounds checks of its own. Each successful Open is paired with one
 * stb_vorbis_close.
 */
#include "engine/audio/WavReader.h"

#include <algorithm>

#define STB_VORBIS_HEADER_ONLY
#include <array>
#include <cstring>
#include <stb/stb_vorbis.h>
#include <vector>

namespace engine {
namespace {

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, starting at 0.
uint32_t OggCrc(uint32_t crc, const uint8_t* p, size_t n) {
    // Built on first use: entry i is the remainder left by byte i after eight shifts, so the loop
    // below handles a byte per step instead of a bit.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFF];
    return crc;
}

// Every page of the stream whole: its capture pattern, its segment table and body inside the file,
// and its checksum right. The decoder trusts the headers it reads, and a damaged one can crash it.
bool PagesWhole(std::span<const uint8_t> b, std::string& error) {
    size_t at = 0;
    int pages = 0;
    while (at < b.size()) {
        if (b.size() - at < 27 || std::memcmp(b.data() + at, "OggS", 4) != 0) {
            error = "page " + std::to_string(pages + 1) + " is not where the last one ended";
            return false;
        }
        // Byte 26 holds the number of segments, and that many size bytes follow the 27-byte fixed
        // header.
        const size_t segments = b[at + 26];
        if (b.size() - at < 27 + segments) {
            error = "page " + std::to_string(pages + 1) + " is cut short";
            return false;
        }
        size_t body = 0;
        for (size_t k = 0; k < segments; ++k) body += b[at + 27 + k];
        // With two segments of 255 and 10 bytes, a page is 27 + 2 + 265 = 294 bytes long.
        const size_t length = 27 + segments + body;
        if (b.size() - at < length) {
            error = "page " + std::to_string(pages + 1) + " is cut short";
            return false;
        }
        // The checksum covers the page with its own checksum field as zeros.
        const uint8_t* page = b.data() + at;
        const uint8_t zeros[4] = {0, 0, 0, 0};
        // The checksum field is bytes 22 to 25, so the sum runs over 22 bytes, four zeros, and the
        // rest from byte 26.
        uint32_t crc = OggCrc(0, page, 22);
        crc = OggCrc(crc, zeros, 4);
        crc = OggCrc(crc, page + 26, length - 26);
        const uint32_t want =
            page[22] | (page[23] << 8) | (page[24] << 16) | (static_cast<uint32_t>(page[25]) << 24);
        if (crc != want) {
            error = "page " + std::to_string(pages + 1) + " fails its checksum";
            return false;
        }
        at += length;
        ++pages;
    }
    if (pages == 0) {
        error = "no pages";
        return false;
    }
    return true;
}

// Little-endian read without a bounds check; callers first make sure that four bytes remain.
uint32_t Le32(const std::vector<uint8_t>& p, size_t at) {
    return p[at] | (p[at + 1] << 8) | (p[at + 2] << 16) | (static_cast<uint32_t>(p[at + 3]) << 24);
}

// The comment header (the stream's second packet) with every length inside the packet. The decoder
// allocates what those lengths say before reading, so a false one asks it for gigabytes. The pages
// must already be whole (PagesWhole).
bool CommentsFit(std::span<const uint8_t> b, std::string& error) {
    // Gathered outside the page loop because a packet may run on over several pages.
    std::vector<uint8_t> packet;
    int ended = 0; // packets ended so far; the comments are the second
    for (size_t at = 0; at < b.size() && ended < 2;) {
        const size_t segments = b[at + 26];
        const uint8_t* lacing = b.data() + at + 27;
        size_t body = at + 27 + segments;
        for (size_t k = 0; k < segments && ended < 2; ++k) {
            if (ended == 1) packet.insert(packet.end(), b.data() + body, b.data() + body + lacing[k]);
            body += lacing[k];
            // A segment below 255 bytes ends its packet; one of exactly 255 means it goes on. A
            // 255-byte packet is therefore stored as 255 and 0.
            if (lacing[k] < 255) ++ended;
        }
        at += 27 + segments;
        // Sums the sizes afresh because the loop above may stop early, once the second packet has
        // ended.
        for (size_t k = 0; k < segments; ++k) at += lacing[k];
    }
    if (ended < 2) {
        error = "the comment header is cut short";
        return false;
    }
    // Not a Vorbis comment header: the decoder says so itself.
    if (packet.size() < 7 || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0) return true;
    size_t at = 7;
    // Moves on only when n bytes remain, so the position never passes the packet's end and the
    // subtraction cannot wrap.
    auto take = [&](uint64_t n) {
        if (n > packet.size() - at) return false;
        at += static_cast<size_t>(n);
        return true;
    };
    // The size test comes first so that Le32 has its four bytes. The sum is 64-bit because 4 plus
    // a length near 0xFFFFFFFF would wrap in 32 bits and look small.
    if (packet.size() - at < 4 || !take(4 + uint64_t{Le32(packet, at)})) {
        error = "the comment header's vendor runs past it";
        return false;
    }
    if (packet.size() - at < 4) {
        error = "the comment header is cut short";
        return false;
    }
    const uint32_t count = Le32(packet, at);
    at += 4;
    // Each comment needs at least its own four length bytes, so a claim of 1000 comments with 100
    // bytes left fails at once, as 4000 exceeds 100.
    if (uint64_t{count} * 4 > packet.size() - at) {
        error = "the comment header claims " + std::to_string(count) + " comments";
        return false;
    }
    for (uint32_t c = 0; c < count; ++c)
        if (packet.size() - at < 4 || !take(4 + uint64_t{Le32(packet, at)})) {
            error = "comment " + std::to_string(c + 1) + " runs past the comment header";
            return false;
        }
    return true;
}

// On success the caller owns the decoder and must close it. The decoder reads from these bytes as
// it goes, so they have to outlive it.
stb_vorbis* Open(std::span<const uint8_t> bytes, std::string& error) {
    if (std::string why; !PagesWhole(bytes, why) || !CommentsFit(bytes, why)) {
        error = "a damaged Ogg stream (" + why + ")";
        return nullptr;
    }
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &err, nullptr);
    if (!v) {
        error = "not a readable Ogg Vorbis stream (decoder error " + std::to_string(err) + ")";
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2) {
        error = std::to_string(info.channels) + " channels (only mono and stereo are played)";
        // The decoder is already open here, and the caller gets only null, so it must be closed
        // before returning.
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
        // The size passed counts floats over both channels, but the result counts frames: a stereo
        // chunk of 8192 floats yields at most 4096. Hence the multiplication by channels when
        // appending.
        const int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(),
                                                                    static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
    }
    stb_vorbis_close(v);
    return true;
}

// Fills in the format and length without decoding the whole stream. The rate is checked after
// closing, so the outputs are already set when a rate outside 1000 to 384000 Hz is refused.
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

// Fills exactly the given number of frames, so out must have room for frames times channels
// samples. A stream that ends sooner still succeeds, with silence for the remainder.
bool DecodeOggPcm16(std::span<const uint8_t> bytes, int channels, size_t frames, int16_t* out,
                    std::string& error) {
    stb_vorbis* v = Open(bytes, error);
    if (!v) return false;
    size_t done = 0;
    while (done < frames) {
        const size_t room = (frames - done) * static_cast<size_t>(channels);
        // Caps one request at 1048576 samples, 524288 stereo frames, so the size fits the
        // decoder's int however long the clip is.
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
    // The bytes move into the stream before opening, because the decoder keeps pointing into them
    // while it lives.
    s->bytes_ = std::move(bytes);
    // The engine:: prefix picks the checking function above; a plain Open would find this member
    // instead.
    s->v_ = engine::Open(s->bytes_, error);
    if (!s->v_) return nullptr;
    s->channels_ = stb_vorbis_get_info(s->v_).channels;
    return s;
}

OggStream::~OggStream() {
    if (v_) stb_vorbis_close(v_);
}

// Keeps asking because the decoder may return fewer frames than wanted before the end. A result
// below frames means that it had no more to give.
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
