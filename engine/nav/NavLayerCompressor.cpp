/*
 * Codes bytes in a run-length format whose control values compress, decompress and
 * NavLayerDecodedSize share, so a change to them must suit all three. compress scans for runs and
 * leaves other bytes pending, to be written as literals once a run or the end of the input
 * arrives. decompress expands the stream again, while NavLayerDecodedSize walks the same control
 * bytes and only adds up lengths.
 */
#include "engine/nav/NavLayerCompressor.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {
constexpr int kMaxLiteral = 128; // control 0..127
constexpr int kMinRun = 3;       // a run of two costs as much as copying it
constexpr int kMaxRun = 130;     // control 128..255
} // namespace

// Without runs the cost is one control byte per started block of 128, so 300 bytes need 303. A run
// saves at least one byte, which pays for the extra literal block it may cause.
int NavLayerCompressor::maxCompressedSize(const int bufferSize) {
    return bufferSize + (bufferSize + kMaxLiteral - 1) / kMaxLiteral;
}

dtStatus NavLayerCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                      unsigned char* compressed, const int maxCompressedSize,
                                      int* compressedSize) {
    int out = 0, literalStart = 0, i = 0;
    auto flush = [&](int end) {
        // Literals in blocks of at most 128, each behind its count.
        while (literalStart < end) {
            const int n = std::min(kMaxLiteral, end - literalStart);
            if (out + 1 + n > maxCompressedSize) return false;
            compressed[out++] = static_cast<unsigned char>(n - 1);
            std::memcpy(compressed + out, buffer + literalStart, size_t(n));
            out += n;
            literalStart += n;
        }
        return true;
    };
    while (i < bufferSize) {
        int run = 1;
        while (i + run < bufferSize && run < kMaxRun && buffer[i + run] == buffer[i]) ++run;
        // literalStart stays behind, so these bytes go out with the next flush.
        if (run < kMinRun) {
            i += run;
            continue;
        }
        // Pending literals precede the run in the input, so they must be written first.
        if (!flush(i) || out + 2 > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        // A run of 3 gives 128 and one of 130 gives 255, the most a byte holds.
        compressed[out++] = static_cast<unsigned char>(run - kMinRun + kMaxLiteral);
        compressed[out++] = buffer[i];
        i += run;
        literalStart = i;
    }
    if (!flush(bufferSize)) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    *compressedSize = out;
    return DT_SUCCESS;
}

dtStatus NavLayerCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    int in = 0, out = 0;
    while (in < compressedSize) {
        const int control = compressed[in++];
        if (control < kMaxLiteral) {
            const int n = control + 1;
            if (in + n > compressedSize || out + n > maxBufferSize) return DT_FAILURE | DT_INVALID_PARAM;
            std::memcpy(buffer + out, compressed + in, size_t(n));
            in += n;
            out += n;
        } else {
            const int n = control - kMaxLiteral + kMinRun;
            if (in >= compressedSize || out + n > maxBufferSize) return DT_FAILURE | DT_INVALID_PARAM;
            std::memset(buffer + out, compressed[in++], size_t(n));
            out += n;
        }
    }
    *bufferSize = out;
    return DT_SUCCESS;
}

long NavLayerDecodedSize(const unsigned char* data, size_t size) {
    size_t in = 0;
    long out = 0;
    while (in < size) {
        const int control = data[in++];
        if (control < kMaxLiteral) {
            in += size_t(control) + 1;
            out += control + 1;
        } else {
            ++in;
            out += control - kMaxLiteral + kMinRun;
        }
        // A block cut short moves `in` past the end: a lone control byte of 5 takes it to 7,
        // beyond size 1.
        if (in > size) return -1;
    }
    return out;
}

} // namespace engine
