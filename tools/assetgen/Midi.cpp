/*
 * Encodes a parsed score as MIDI bytes and writes them to disk. EncodeMidi puts out the header,
 * then a track holding tempo, title and meter, then one track for each score track. Events are
 * gathered with absolute ticks in whatever order is handy, and TrackBytes sorts them and turns the
 * ticks into the delta times the format needs.
 */
#include "Generators.h"
#include "Score.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr int kDivision = 480; // ticks per beat

// Variable-length number: seven bits per byte, highest group first, with the top bit set on all
// but the last byte. The groups come out lowest first, so tmp reverses them: 480 becomes 83 60.
void PutVar(std::vector<uint8_t>& b, uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7f;
    while (v >>= 7) tmp[n++] = uint8_t(0x80 | (v & 0x7f));
    while (n) b.push_back(tmp[--n]);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back((v >> (8 * i)) & 0xff);
}

// An event at an absolute tick. Order 0 is setup, 1 note-off and 2 note-on, so a repeated key is
// released before it is struck again.
struct Ev {
    uint32_t tick;
    int order; // note-offs before note-ons at the same tick
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> b(id, id + 4);
    Put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The sort must be stable so that setup events sharing tick 0 keep the order they were added in.
std::vector<uint8_t> TrackBytes(std::vector<Ev> evs, uint32_t endTick) {
    std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    uint32_t last = 0;
    for (const Ev& e : evs) {
        PutVar(body, e.tick - last);
        last = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // The end marker sits at endTick, so trailing silence counts towards the track's length.
    PutVar(body, endTick > last ? endTick - last : 0);
    body.insert(body.end(), {0xff, 0x2f, 0x00});
    return Chunk("MTrk", body);
}
} // namespace

/// Encodes a score as a format-1 Standard MIDI File.
std::vector<uint8_t> EncodeMidi(const Score& score, const std::string& title) {
    auto tick = [](double beat) { return uint32_t(std::lround(beat * kDivision)); };
    uint32_t endTick = tick(score.beats);
    std::vector<uint8_t> file;
    std::vector<uint8_t> hdr;
    hdr.insert(hdr.end(), {0x00, 0x01});
    // The extra track is the tempo track.
    hdr.push_back(uint8_t((score.tracks.size() + 1) >> 8));
    hdr.push_back(uint8_t((score.tracks.size() + 1) & 0xff));
    hdr.push_back(kDivision >> 8);
    hdr.push_back(kDivision & 0xff);
    auto h = Chunk("MThd", hdr);
    file.insert(file.end(), h.begin(), h.end());

    std::vector<Ev> tempo;
    // MIDI stores tempo as microseconds per beat in three bytes: 120 beats per minute gives
    // 500000, or 07 A1 20.
    uint32_t usPerBeat = uint32_t(std::lround(60000000.0 / score.tempo));
    tempo.push_back(
        {0, 0, {0xff, 0x51, 0x03, uint8_t(usPerBeat >> 16), uint8_t(usPerBeat >> 8), uint8_t(usPerBeat)}});
    // Capped at 127 so that the length fits a single variable-length byte.
    std::vector<uint8_t> name = {0xff, 0x03, uint8_t(std::min<size_t>(title.size(), 127))};
    name.insert(name.end(), title.begin(), title.begin() + long(std::min<size_t>(title.size(), 127)));
    tempo.push_back({0, 0, name});
    // 4/4 time: the denominator is stored as a power of two, hence the 2.
    tempo.push_back({0, 0, {0xff, 0x58, 0x04, 4, 2, 24, 8}});
    auto t0 = TrackBytes(tempo, endTick);
    file.insert(file.end(), t0.begin(), t0.end());

    for (const Track& tr : score.tracks) {
        std::vector<Ev> evs;
        uint8_t ch = uint8_t(tr.channel & 0x0f);
        evs.push_back({0, 0, {uint8_t(0xb0 | ch), 7, uint8_t(tr.volume)}});
        evs.push_back({0, 0, {uint8_t(0xb0 | ch), 10, uint8_t(tr.pan)}});
        evs.push_back({0, 0, {uint8_t(0xb0 | ch), 91, uint8_t(tr.reverb)}});
        // Channel 9, counted from zero, is the percussion channel and gets no program change.
        if (tr.channel != 9) evs.push_back({0, 0, {uint8_t(0xc0 | ch), uint8_t(tr.program)}});
        for (const Note& n : tr.notes) {
            // A note lasts at least one tick, so its note-off cannot sort ahead of its own
            // note-on. Notes starting at or past the end are dropped, and longer ones are cut
            // there.
            uint32_t on = tick(n.beat), off = std::max(on + 1, tick(n.beat + n.len));
            if (on >= endTick) continue;
            off = std::min(off, endTick);
            evs.push_back({on, 2, {uint8_t(0x90 | ch), uint8_t(n.key), uint8_t(n.vel)}});
            evs.push_back({off, 1, {uint8_t(0x80 | ch), uint8_t(n.key), 0}});
        }
        auto t = TrackBytes(evs, endTick);
        file.insert(file.end(), t.begin(), t.end());
    }
    return file;
}

AssetResult BuildMidi(const AssetJob& job, const BuildContext& ctx) {
    AssetResult r;
    Score score;
    if (r.status = ParseScore(job.recipe, score); !r.status.ok) return r;
    auto bytes = EncodeMidi(score, job.name);
    std::string rel = "midi/" + job.name + ".mid";
    r.status = WriteFileAtomic(ctx.outDir / rel, bytes.data(), bytes.size());
    r.files.push_back(rel);
    r.entry = {{"type", "midi"}, {"file", rel}, {"length", std::round(score.Seconds() * 10000) / 10000}};
    return r;
}

} // namespace assetgen
