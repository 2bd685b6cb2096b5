/*
 * Supplies the audio tests with sounds and a scene, so that they need no recorded files. Sine and
 * Tone make known signals, WavBytes packs samples into a WAV file in memory, and WriteFile puts
 * such bytes into a folder of the running process for the loaders to read. Rig joins an engine,
 * one source and a log capture; as the capture is global, only the Rig made last receives the
 * lines.
 */
#pragma once
// Files and scenes the audio tests make for themselves.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace audiotest {

// The process id gives each test program its own folder. Calling this again is harmless, as
// create_directories accepts a folder that exists; nothing here removes it.
inline std::filesystem::path TempDir() {
    auto d = std::filesystem::temp_directory_path() / ("vortelak_audio_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
}

// Low byte first, the order that WAV files use.
inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

/// A WAV file's bytes: `format` 1 (integer PCM) or 3 (float), `bits` 8, 16 or 32.
inline std::vector<uint8_t> WavBytes(const std::vector<float>& samples, int channels, int rate, int format,
                                     int bits) {
    // The samples are packed first because the header in front of them states their size.
    std::vector<uint8_t> data;
    for (float s : samples) {
        // Float samples take four bytes whatever `bits` says, so format 3 needs `bits` = 32 for
        // the header to agree. memcpy takes over the bit pattern unchanged.
        if (format == 3) {
            uint32_t u;
            std::memcpy(&u, &s, 4);
            Put32(data, u);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0.5 becomes 64 + 128 = 192.
            // Input must lie within -1 to 1 or the byte wraps.
            data.push_back(static_cast<uint8_t>(std::lround(s * 127.0f) + 128));
        } else {
            // Signed, with 1.0 as 32767; the cast to unsigned keeps the bits, so -1.0 is stored as
            // 0x8001.
            Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
        }
    }
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    // Counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk and 8 of the data
    // chunk's head, then the samples.
    Put32(b, static_cast<uint32_t>(36 + data.size()));
    for (char c : std::string("WAVEfmt ")) b.push_back(c);
    Put32(b, 16);
    Put16(b, static_cast<uint16_t>(format));
    Put16(b, static_cast<uint16_t>(channels));
    Put32(b, static_cast<uint32_t>(rate));
    // Bytes per second and then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    Put32(b, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(b, static_cast<uint16_t>(channels * bits / 8));
    Put16(b, static_cast<uint16_t>(bits));
    for (char c : std::string("data")) b.push_back(c);
    Put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = (TempDir() / name).string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a caller opens it. A file of the same name is replaced.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

/// A sine of `hz` at `amplitude`, `seconds` long, mono.
inline std::vector<float> Sine(double hz, float amplitude, double seconds, int rate = 44100) {
    // The length is cut to whole samples, so it can fall short by a part of one.
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * hz * i / rate));
    return s;
}

/// A constant-level clip of `seconds` (mono, 44.1 kHz).
inline std::shared_ptr<engine::AudioClip> Tone(const std::string& name, double seconds, float level = 0.5f) {
    return engine::AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 44100), level), 1,
                                     44100);
}

/// An engine with one object carrying a quiet (not playing on awake) audio source.
struct Rig {
    engine::Engine engine;
    engine::GameObject* go = nullptr;
    engine::AudioSource* source = nullptr;
    std::vector<engine::LogLine> log;
    explicit Rig(const engine::EngineConfig& config = {}) : engine(config) {
        engine::Log::SetEcho(false);
        // Set before the object is made, so that lines logged while making it are caught too. It
        // stores the address of `log`, so a Rig has to stay where it was built.
        engine::Log::SetCapture(&log);
        go = engine.CreateObject("Speaker");
        source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
    }
    // Members die in reverse order, `log` before `engine`. Ending the capture first keeps the
    // engine's shutdown from writing into a dead vector.
    ~Rig() { engine::Log::SetCapture(nullptr); }
    void Steps(int n, double dt = 0.125) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    int Errors() const {
        int n = 0;
        for (auto& l : log) n += l.level == engine::LogLevel::Error;
        return n;
    }
};

} // namespace audiotest
