/*
 * Turns the text notation of a song into timed notes. ParseScore checks the song's fields and, for
 * each track, splits the "notes" string with Tokenize and runs a new Parser over the tokens.
 * Parser::Sequence moves a beat position forward and appends notes, calling itself for bracketed
 * groups, and reads single notes through ParseKey and ParseBeats. A parse error is left in
 * Parser::error, and ParseScore puts the track's name in front of it.
 */
#include "Score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace assetgen {

namespace {

// Tries a drum name, then a plain MIDI number, then a note name with its octave. On false, `key`
// may already hold an out-of-range value, so callers must not use it.
bool ParseKey(const std::string& s, int& key) {
    static const std::map<std::string, int> drums = {
        {"kick", 36},   {"snare", 38}, {"clap", 39},  {"hat", 42},    {"phat", 44},
        {"ohat", 46},   {"tom", 45},   {"tomhi", 50}, {"crash", 49},  {"ride", 51},
        {"shaker", 70}, {"block", 76}, {"tamb", 54},  {"cowbell", 56}};
    if (auto it = drums.find(s); it != drums.end()) {
        key = it->second;
        return true;
    }
    if (!s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(uint8_t(c)); })) {
        key = std::stoi(s);
        return key >= 0 && key <= 127;
    }
    if (s.size() < 2) return false;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    char letter = char(std::toupper(uint8_t(s[0])));
    if (letter < 'A' || letter > 'G') return false;
    int k = base[letter - 'A'];
    size_t i = 1;
    while (i < s.size() && (s[i] == '#' || s[i] == 'b')) k += s[i++] == '#' ? 1 : -1;
    if (i >= s.size()) return false;
    std::string oct = s.substr(i);
    if (!std::all_of(oct.begin(), oct.end(), [](char c) { return std::isdigit(uint8_t(c)) || c == '-'; }))
        return false;
    // Octave -1 starts at key 0, which puts C4 at 60. Bb2 is 11 - 1 + (2 + 1) * 12 = 46.
    key = k + (std::stoi(oct) + 1) * 12;
    return key >= 0 && key <= 127;
}

// Reads a decimal or a fraction, so 1/3 gives a third of a beat. std::stod throws on text it can't
// convert, and the catch turns that into false. The final range check also turns away zero,
// negative lengths and NaN.
bool ParseBeats(const std::string& s, double& out) {
    try {
        size_t slash = s.find('/');
        if (slash != std::string::npos) {
            double a = std::stod(s.substr(0, slash)), b = std::stod(s.substr(slash + 1));
            if (b == 0) return false;
            out = a / b;
        } else {
            out = std::stod(s);
        }
    } catch (...) {
        return false;
    }
    return out > 0 && out < 10000;
}

struct Parser {
    // Token list and read position are shared by the nested Sequence calls, so a group carries on
    // where its parent stopped and the parent resumes after the closing bracket.
    std::vector<std::string> toks;
    size_t pos = 0;
    double legato = 0.92;
    int vel = 90, transpose = 0;
    // Length used by a note or rest that gives none. It carries over from the previous one, even
    // across group borders: in "C4:0.5 D4" both last half a beat.
    double lastBeats = 1;
    std::string error;

    // Reads tokens until the input ends or, inside a group, until the closing bracket, which it
    // consumes. `beat` is moved past everything read, and notes are appended at positions relative
    // to the caller's origin.
    bool Sequence(double& beat, std::vector<Note>& notes, bool inGroup) {
        while (pos < toks.size()) {
            std::string t = toks[pos++];
            if (t == "|") continue;
            if (t == "[") {
                size_t startPos = pos;
                double startBeat = beat;
                std::vector<Note> group;
                // The group is read from beat 0, so `local` ends up as its length and its notes
                // can be copied to any start.
                double local = 0;
                if (!Sequence(local, group, true)) return false;
                // toks[pos-1] was "]xN" or "]"
                std::string close = toks[pos - 1];
                int times = 1;
                // A bare "]" plays once, and a count below 1 is raised to 1.
                if (close.size() > 2 && close[1] == 'x') times = std::max(1, std::atoi(close.c_str() + 2));
                for (int k = 0; k < times; ++k)
                    for (Note n : group) {
                        // "[G4:0.5 r:0.5]x2" at beat 2 has a length of 1, so G4 lands on beats 2
                        // and 3 and the position moves on to 4. The trailing rest counts towards
                        // the length.
                        n.beat += startBeat + k * local;
                        notes.push_back(n);
                    }
                beat = startBeat + times * local;
                (void)startPos;
                continue;
            }
            if (t[0] == ']') {
                if (!inGroup) {
                    error = "unmatched ']'";
                    return false;
                }
                return true;
            }
            std::string head = t, durs, vels;
            size_t at = head.find('@');
            // The velocity is cut off before the length, so a token must read note, length,
            // velocity: "C4+E4:0.5@100" leaves "C4+E4", "0.5" and "100".
            if (at != std::string::npos) {
                vels = head.substr(at + 1);
                head = head.substr(0, at);
            }
            size_t colon = head.find(':');
            if (colon != std::string::npos) {
                durs = head.substr(colon + 1);
                head = head.substr(0, colon);
            }
            double beats = lastBeats;
            if (!durs.empty() && !ParseBeats(durs, beats)) {
                error = "bad length in \"" + t + "\" (use beats like 1, 0.5 or 1/3)";
                return false;
            }
            lastBeats = beats;
            int v = vel;
            if (!vels.empty()) v = std::clamp(std::atoi(vels.c_str()), 1, 127);
            if (head != "r") {
                size_t start = 0;
                // Using <= gives an empty name after a trailing '+' one more pass, where ParseKey
                // rejects it; "C4+" is thus an error.
                while (start <= head.size()) {
                    size_t plus = head.find('+', start);
                    std::string k =
                        head.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
                    int key;
                    if (!ParseKey(k, key)) {
                        error = "bad note \"" + k + "\" in \"" + t +
                                "\" (use C4, F#3, Bb2, a MIDI number or a drum name)";
                        return false;
                    }
                    // Legato shortens only the sounding length. With 0.92 a one-beat note sounds
                    // for 0.92 beats, yet the next still starts a full beat later. Notes of a
                    // chord share the same start.
                    notes.push_back({beat, beats * legato, std::clamp(key + transpose, 0, 127), v});
                    if (plus == std::string::npos) break;
                    start = plus + 1;
                }
            }
            beat += beats;
        }
        if (inGroup) {
            error = "'[' without a closing ']'";
            return false;
        }
        return true;
    }
};

// Splits at white space and makes '[' and '|' tokens of their own, so brackets need no spaces
// around them. Empty tokens are never emitted, which lets Sequence read t[0] without a check.
std::vector<std::string> Tokenize(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
    };
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (std::isspace(uint8_t(c)))
            flush();
        else if (c == '[' || c == '|') {
            flush();
            out.push_back(std::string(1, c));
        } else if (c == ']') {
            flush();
            cur = "]";
            // Keeps the repeat count attached to its bracket: "C4]x2" becomes "C4" and "]x2".
            while (i + 1 < s.size() && !std::isspace(uint8_t(s[i + 1])) && s[i + 1] != '[' && s[i + 1] != ']')
                cur += s[++i];
            flush();
        } else
            cur += c;
    }
    flush();
    return out;
}

} // namespace

Status ParseScore(const json& song, Score& out) {
    out = Score{};
    out.tempo = song.value("tempo", 120.0);
    if (out.tempo < 20 || out.tempo > 400) return Status::Fail("\"tempo\" must be 20..400 beats per minute");
    out.loop = song.value("loop", false);
    if (!song.contains("tracks") || !song["tracks"].is_array() || song["tracks"].empty())
        return Status::Fail("a song needs a \"tracks\" list");
    double end = 0;
    for (size_t i = 0; i < song["tracks"].size(); ++i) {
        const json& t = song["tracks"][i];
        if (!t.is_object() || !t.contains("notes") || !t["notes"].is_string())
            return Status::Fail("track " + std::to_string(i) + " needs a \"notes\" string");
        Track tr;
        tr.name = t.value("name", std::string("track") + std::to_string(i));
        // The default skips channel 9, the drum kit: track 8 gets channel 8 and track 9 gets 10.
        // From track 14 on, the clamp makes them share channel 15.
        tr.channel = std::clamp(t.value("channel", int(i < 9 ? i : i + 1)), 0, 15);
        tr.program = std::clamp(t.value("program", 0), 0, 127);
        tr.volume = std::clamp(t.value("vol", 100), 0, 127);
        tr.pan = std::clamp(t.value("pan", 64), 0, 127);
        tr.reverb = std::clamp(t.value("reverb", 40), 0, 127);
        Parser p;
        p.toks = Tokenize(t["notes"].get<std::string>());
        p.legato = t.value("legato", tr.channel == 9 ? 0.5 : 0.92);
        p.vel = std::clamp(t.value("vel", 90), 1, 127);
        p.transpose = t.value("transpose", 0);
        double beat = t.value("start", 0.0);
        if (!p.Sequence(beat, tr.notes, false)) return Status::Fail("track \"" + tr.name + "\": " + p.error);
        // Uses the beat position rather than the last note's end, so a closing rest lengthens the
        // song. The longest track decides unless "length" is given.
        end = std::max(end, beat);
        out.tracks.push_back(std::move(tr));
    }
    out.beats = song.value("length", end);
    if (out.beats <= 0) return Status::Fail("the song is empty");
    return Status::Ok();
}

} // namespace assetgen
