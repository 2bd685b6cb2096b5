#pragma once
// Ogg Vorbis output through libvorbisenc with a fixed stream serial, so the bytes repeat.
#include "Common.h"
#include "Wav.h"

namespace assetgen {

/// True when this build can write OGG.
bool CanWriteOgg();
/// Encodes a sound as Ogg Vorbis at a quality of -0.1..1; `serial` names the stream.
Status EncodeOgg(const Sound& sound, float quality, uint32_t serial, std::vector<uint8_t>& out);

} // namespace assetgen
