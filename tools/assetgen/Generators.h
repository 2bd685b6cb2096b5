#pragma once
// One builder per asset kind; each writes its files under the output folder and returns the manifest entry.
#include "Common.h"
#include "Font.h"

namespace assetgen {

/// Speaks a voice line with espeak-ng and shapes it with sox into a WAV.
AssetResult BuildVoice(const AssetJob& job, const BuildContext& ctx);
/// Synthesizes a sound effect from its layer description into a WAV.
AssetResult BuildSfx(const AssetJob& job, const BuildContext& ctx);
/// Renders a song's note lists through FluidSynth into an OGG (or WAV without libvorbisenc).
AssetResult BuildMusic(const AssetJob& job, const BuildContext& ctx);
/// Writes a song's note lists as a Standard MIDI File.
AssetResult BuildMidi(const AssetJob& job, const BuildContext& ctx);
/// Draws and encodes a short video with a sound track.
AssetResult BuildVideo(const AssetJob& job, const BuildContext& ctx, FontSet& fonts);

} // namespace assetgen
