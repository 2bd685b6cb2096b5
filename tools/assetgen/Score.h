#pragma once
// Songs written as note lists, shared by the FluidSynth renderer and the MIDI writer.
#include "Common.h"

namespace assetgen {

struct Note {
    double beat = 0; ///< start, in beats from the song's start
    double len = 1;  ///< sounding length in beats
    int key = 60;    ///< MIDI key
    int vel = 90;    ///< MIDI velocity 1..127
};

struct Track {
    int channel = 0;  ///< 0..15; 9 is the drum kit
    int program = 0;  ///< General MIDI program 0..127
    int volume = 100; ///< controller 7
    int pan = 64;     ///< controller 10
    int reverb = 40;  ///< controller 91
    std::string name;
    std::vector<Note> notes;
};

struct Score {
    double tempo = 120; ///< beats per minute
    double beats = 0;   ///< the song's length in beats (a loop's exact period)
    bool loop = false;
    std::vector<Track> tracks;
    /// Length in seconds.
    double Seconds() const { return beats * 60.0 / tempo; }
};

/// Parses {"tempo", "loop", "length", "tracks": [{"program", "channel", "notes": "C4:1 E4:1 [G4:0.5
/// r:0.5]x2"}]}. Tokens: NOTE[+NOTE]:BEATS[@VEL], r:BEATS, '|' bar marks, [ ... ]xN repeats; NOTE is C4, F#3,
/// Bb2, a MIDI number or a drum name (kick, snare, hat, ohat, crash, ride, clap, tom, tomhi, shaker, block).
Status ParseScore(const json& song, Score& out);

} // namespace assetgen
