#pragma once
// Standard MIDI file facts the player needs without a synthesiser: how long the song lasts.
#include <cstdint>
#include <span>
#include <string>

namespace engine {

struct MidiFileInfo {
    int format = 0;
    int tracks = 0;
    /// Seconds from the start to the last track's end, through the tempo map.
    double seconds = 0;
};

/// Reads the header, the tracks and the tempo changes; false with `error` set for a damaged file.
bool ReadMidiFileInfo(std::span<const uint8_t> bytes, MidiFileInfo& out, std::string& error);

} // namespace engine
