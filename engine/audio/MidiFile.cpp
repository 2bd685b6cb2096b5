/*
 * Walks the chunks of a MIDI file to find how long the song lasts, without making a sound. Each
 * track's events are stepped over by size while the tick count adds up; only tempo changes and the
 * end-of-track mark are interpreted. The tempo changes of the tracks go into one map ordered by
 * tick, and the latest track end is then turned into seconds through that map, or directly when
 * the header counts ticks per video frame.
 */
#include "engine/audio/MidiFile.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace engine {
namespace {

// Bounded cursor over one track. Reading past the end clears ok and yields 0 instead of failing at
// once, so the event loop checks ok once per event and once after the loop.
struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;
    uint8_t Byte() {
        if (p >= end) {
            ok = false;
            return 0;
        }
        return *p++;
    }
    // Variable-length number: seven bits per byte, high bit set while more follow, four bytes at
    // most. For example 0x81 0x48 gives (1 << 7) | 0x48 = 200.
    uint32_t Vlq() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = Byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return v;
    }
    void Skip(uint32_t n) {
        // Compares with what is left rather than moving p first, so a huge length cannot form a
        // pointer outside the track.
        if (static_cast<size_t>(end - p) < n) {
            ok = false;
            p = end;
        } else {
            p += n;
        }
    }
};

uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

} // namespace

bool ReadMidiFileInfo(std::span<const uint8_t> b, MidiFileInfo& out, std::string& error) {
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0 || Be32(b.data() + 4) < 6) {
        error = "no MIDI header";
        return false;
    }
    out.format = Be16(b.data() + 8);
    const int declared = Be16(b.data() + 10);
    const uint16_t division = Be16(b.data() + 12);
    if (division == 0) {
        error = "a time division of 0";
        return false;
    }
    std::map<uint64_t, uint32_t> tempo; // tick -> microseconds per quarter note
    uint64_t lastTick = 0;
    // Goes by the header's own length, so a header longer than six bytes is stepped over whole.
    size_t pos = 8 + Be32(b.data() + 4);
    out.tracks = 0;
    while (pos + 8 <= b.size()) {
        const uint32_t len = Be32(b.data() + pos + 4);
        const bool isTrack = std::memcmp(b.data() + pos, "MTrk", 4) == 0;
        pos += 8;
        // The loop condition keeps pos within the file here, so this subtraction cannot wrap.
        if (len > b.size() - pos) {
            error = "track " + std::to_string(out.tracks + 1) + " is cut short";
            return false;
        }
        if (isTrack) {
            Reader r{b.data() + pos, b.data() + pos + len};
            uint64_t tick = 0;
            uint8_t running = 0;
            bool ended = false;
            while (r.ok && r.p < r.end && !ended) {
                tick += r.Vlq();
                uint8_t status = r.Byte();
                if (status == 0xFF) {
                    const uint8_t type = r.Byte();
                    const uint32_t n = r.Vlq();
                    if (type == 0x51 && n == 3 && static_cast<size_t>(r.end - r.p) >= 3)
                        tempo[tick] = (uint32_t(r.p[0]) << 16) | (r.p[1] << 8) | r.p[2];
                    if (type == 0x2F) ended = true;
                    r.Skip(n);
                } else if (status == 0xF0 || status == 0xF7) {
                    r.Skip(r.Vlq());
                } else {
                    if (status < 0x80) { // running status: this byte is the first data byte
                        if (!running) {
                            error = "a data byte without a status";
                            return false;
                        }
                        // Steps back so that the Skip below counts this byte as data.
                        --r.p;
                        status = running;
                    }
                    running = status;
                    const uint8_t kind = status & 0xF0;
                    // Program change (0xC0) and channel pressure (0xD0) carry one data byte; the
                    // other channel messages carry two.
                    r.Skip(kind == 0xC0 || kind == 0xD0 ? 1 : 2);
                }
            }
            if (!r.ok) {
                error = "track " + std::to_string(out.tracks + 1) + " is damaged";
                return false;
            }
            lastTick = std::max(lastTick, tick);
            ++out.tracks;
        }
        pos += len;
    }
    if (out.tracks == 0) {
        error = "no tracks";
        return false;
    }
    (void)declared;
    if (division & 0x8000) {
        // The high byte is the negated frame rate and the low byte the ticks per frame: 0xE728
        // gives 25 and 40, so 1000 ticks a second.
        const int fps = -static_cast<int8_t>(division >> 8);
        const int perFrame = division & 0xFF;
        const double rate = (fps == 29 ? 29.97 : fps) * perFrame;
        out.seconds = rate > 0 ? lastTick / rate : 0;
        return rate > 0;
    }
    double seconds = 0;
    uint64_t at = 0;
    uint32_t us = 500000; // 120 beats per minute until told otherwise
    for (auto [tick, value] : tempo) {
        if (tick >= lastTick) break;
        // Adds the stretch before this change at the tempo in force until then. With a division of
        // 480, 960 ticks at 500000 last 1 second; if the tempo then becomes 250000, the next 960
        // last 0.5.
        seconds += double(tick - at) * us / (1e6 * division);
        at = tick;
        us = value;
    }
    seconds += double(lastTick - at) * us / (1e6 * division);
    out.seconds = seconds;
    return true;
}

} // namespace engine
