// One function per reader. Readers that take a path get the bytes through a file of their own in
// the temporary folder; every target runs with the log silenced.
#include "fuzz/FuzzTargets.h"

#include "engine/app/Prefs.h"
#include "engine/audio/MidiFile.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/SceneFile.h"
#include "engine/nav/NavBake.h"
#include "engine/render/Animator.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "src/levels/MapTable.h"
#include "src/levels/TileMap.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <unistd.h>

namespace fuzz {
namespace {

// The process id in the folder name keeps fuzzers running side by side from overwriting each
// other's files.
std::string Scratch(const std::string& file) {
    const auto dir = std::filesystem::temp_directory_path() / ("vortelak_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / file).string();
}

std::string WriteScratch(const std::string& file, const uint8_t* d, size_t n) {
    const std::string path = Scratch(file);
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before a reader opens it. Truncating drops the tail of a longer earlier input.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(d), static_cast<std::streamsize>(n));
    return path;
}

// The last argument turns exceptions off: malformed text gives a discarded value, which callers
// must test for before using it.
nlohmann::json ParseJson(const uint8_t* d, size_t n) {
    return nlohmann::json::parse(d, d + n, nullptr, false);
}

void Quiet() { engine::Log::SetEcho(false); }

void Prefs(const uint8_t* d, size_t n) {
    Quiet();
    const std::string path = WriteScratch("prefs.json", d, n);
    // Together with the resets around Open, this makes the outcome depend on this input alone, not
    // on what an earlier one left behind.
    std::filesystem::remove(path + ".bak");
    engine::Prefs::ResetForTests();
    engine::Prefs::Open(path);
    (void)engine::Prefs::GetFloat("MouseSensitivity", 2.0f);
    engine::Prefs::ResetForTests();
}

void Scene(const uint8_t* d, size_t n) {
    Quiet();
    const nlohmann::json doc = ParseJson(d, n);
    if (doc.is_discarded()) return;
    // Each input gets its own engine, and the single step of 1/60 s lets the built objects run as
    // well as load.
    engine::Engine e;
    e.BeginBuild();
    engine::SceneFile::Build(doc, "scenes/Fuzz.json", e.activeScene());
    e.EndBuild();
    e.Step(1.0 / 60);
}

void Animator(const uint8_t* d, size_t n) {
    Quiet();
    nlohmann::json doc = ParseJson(d, n);
    if (doc.is_discarded()) return;
    engine::Engine e;
    auto* a = e.CreateObject("Fuzz")->AddComponent<engine::Animator>();
    a->controller = std::move(doc);
    a->Rebuild();
    e.Step(1.0 / 60);
}

void TileMapText(const uint8_t* d, size_t n) {
    Quiet();
    TileMap map;
    std::string error;
    // Only a map that parsed is walked, over its full bounds with both ends included.
    if (map.Parse(std::string(reinterpret_cast<const char*>(d), n), error))
        for (int j = map.minJ(); j <= map.maxJ(); ++j)
            for (int i = map.minI(); i <= map.maxI(); ++i) (void)map.Kind(i, j);
}

void MapSideTable(const uint8_t* d, size_t n) {
    Quiet();
    const nlohmann::json doc = ParseJson(d, n);
    if (doc.is_discarded()) return;
    MapTable table;
    std::vector<std::string> problems;
    table.Read(doc, problems);
}

void Manifest(const uint8_t* d, size_t n) {
    Quiet();
    const std::string path = WriteScratch("manifest.json", d, n);
    // The loader is given the folder, not the file, so the scratch file's name matters.
    engine::Assets::LoadManifest(std::filesystem::path(path).parent_path().string());
}

// The probe's verdict is ignored on purpose: the decoder must also cope with bytes the probe
// refuses.
void Wav(const uint8_t* d, size_t n) {
    Quiet();
    engine::WavLayout layout;
    engine::DecodedAudio out;
    std::string error;
    (void)engine::ProbeWav(std::span<const uint8_t>(d, n), n, layout, error);
    (void)engine::DecodeWav(std::span<const uint8_t>(d, n), out, error);
}

void Ogg(const uint8_t* d, size_t n) {
    Quiet();
    int channels = 0, frequency = 0;
    size_t frames = 0;
    std::string error;
    // The probe's frame count caps the work: 1 << 22 is 4,194,304 frames, about 95 seconds at
    // 44,100 Hz. A small input that claims a huge length is not decoded.
    if (engine::ProbeOgg(std::span<const uint8_t>(d, n), channels, frequency, frames, error) &&
        frames < (1u << 22)) {
        engine::DecodedAudio out;
        (void)engine::DecodeOgg(std::span<const uint8_t>(d, n), out, error);
    }
}

// The Ogg page checksum (CRC-32, polynomial 0x04C11DB7, unreflected, from 0).
uint32_t OggCrc(const uint8_t* p, size_t n) {
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        // Unreflected means each byte enters at the top and bits leave from there. A single byte
        // 0x01 becomes 0x01000000, reaches 0x80000000 after seven shifts, and the eighth yields
        // 0x04C11DB7.
        crc ^= static_cast<uint32_t>(p[i]) << 24;
        for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The Ogg stream with every whole page's checksum made right first: a mutation of a page's
// contents then reaches the Vorbis decoder instead of stopping at the checksum, as a file a modder
// wrote with a tool that seals its pages would.
void OggSealed(const uint8_t* d, size_t n) {
    // A copy, because libFuzzer forbids changing the input it hands over.
    std::vector<uint8_t> b(d, d + n);
    // Walks page by page from the start and stops at the first place that is not a page; the bytes
    // from there on stay as they were.
    for (size_t at = 0; at + 27 <= b.size() && std::memcmp(b.data() + at, "OggS", 4) == 0;) {
        const size_t segments = b[at + 26];
        // The segment table must lie inside the buffer before its entries are added up.
        if (at + 27 + segments > b.size()) break;
        // A page is its 27-byte header, its segment table and the segments themselves. Two
        // segments of 255 and 10 bytes give 27 + 2 + 265 = 294.
        size_t length = 27 + segments;
        for (size_t k = 0; k < segments; ++k) length += b[at + 27 + k];
        // A page cut short keeps its old checksum, so the reader still meets truncated files.
        if (at + length > b.size()) break;
        // The checksum is computed with its own four bytes, 22 to 25, set to zero.
        std::memset(b.data() + at + 22, 0, 4);
        const uint32_t crc = OggCrc(b.data() + at, length);
        // Stored low byte first: 0x04C11DB7 is written as B7 1D C1 04.
        for (int k = 0; k < 4; ++k) b[at + 22 + k] = static_cast<uint8_t>(crc >> (8 * k));
        at += length;
    }
    Ogg(b.data(), b.size());
}

void Png(const uint8_t* d, size_t n) {
    Quiet();
    const std::string path = WriteScratch("picture.png", d, n);
    // Reading the pixels is tried only when loading gave a texture.
    if (auto t = engine::Texture::Load(path)) (void)t->pixels();
}

void Font(const uint8_t* d, size_t n) {
    Quiet();
    std::string why;
    (void)engine::Fonts::LooksWhole(std::vector<unsigned char>(d, d + n), why);
}

void Midi(const uint8_t* d, size_t n) {
    Quiet();
    engine::MidiFileInfo info;
    std::string error;
    (void)engine::ReadMidiFileInfo(std::span<const uint8_t>(d, n), info, error);
}

void NavCache(const uint8_t* d, size_t n) {
    Quiet();
    const std::string path = WriteScratch("nav.cache", d, n);
    engine::NavBakeResult out;
    std::string error;
    (void)engine::ReadNavCache(path, 0, out, error);
}

} // namespace

// Built on the first call and kept for the whole run, so the returned reference and the entries
// Find looks at stay valid.
const std::vector<NamedTarget>& Targets() {
    static const std::vector<NamedTarget> all = {
        {"prefs", Prefs},           {"scene", Scene},       {"animator", Animator}, {"tilemap", TileMapText},
        {"maptable", MapSideTable}, {"manifest", Manifest}, {"wav", Wav},           {"ogg", Ogg},
        {"oggsealed", OggSealed},   {"png", Png},           {"font", Font},         {"midi", Midi},
        {"navcache", NavCache},
    };
    return all;
}

// Compares the text exactly, case included: "png" is found, "PNG" gives null. Callers must check
// for null before calling the result.
Target Find(const std::string& name) {
    for (const NamedTarget& t : Targets())
        if (name == t.name) return t.run;
    return nullptr;
}

} // namespace fuzz
