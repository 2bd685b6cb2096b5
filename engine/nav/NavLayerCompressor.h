#pragma once
// The tile cache keeps every tile layer (a height, an area and a connection byte per cell) for as long
// as the scene lives, to rebuild tiles around obstacles. Those bytes come in long runs (flat floors,
// one area, open cells), so a byte-wise run-length code keeps them at a fraction of their size.
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstddef>

namespace engine {

/// Run-length coding of tile-cache layers: a control byte below 128 copies the next (control + 1)
/// bytes; one of 128 and up repeats the next byte (control - 125) times.
struct NavLayerCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override;
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    /// Fails (never reads or writes outside either buffer) on a cut or damaged stream.
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

/// Bytes `data` decodes to, without decoding it; -1 when the stream is cut or malformed.
long NavLayerDecodedSize(const unsigned char* data, size_t size);

} // namespace engine
