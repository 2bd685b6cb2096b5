/*
 * Turns a Detour status word into one line of text: the outcome first, then each detail bit found
 * in a table, then any leftover detail bits in hex.
 */
#include "engine/nav/NavStatus.h"

#include <DetourStatus.h>

#include <cstdio>

namespace engine {

std::string NavStatusText(unsigned int status) {
    std::string out = dtStatusFailed(status)       ? "failed"
                      : dtStatusInProgress(status) ? "in progress"
                      : dtStatusSucceed(status)    ? "succeeded"
                                                   : "no outcome";
    static const struct {
        unsigned int bit;
        const char* text;
    } details[] = {
        {DT_WRONG_MAGIC, "not navigation data (wrong magic)"},
        {DT_WRONG_VERSION, "data of another version"},
        {DT_OUT_OF_MEMORY, "out of memory"},
        {DT_INVALID_PARAM, "invalid parameter"},
        {DT_BUFFER_TOO_SMALL, "buffer too small"},
        {DT_OUT_OF_NODES, "out of search nodes"},
        {DT_PARTIAL_RESULT, "partial result"},
        {DT_ALREADY_OCCUPIED, "tile place already taken"},
    };
    unsigned int rest = status & DT_STATUS_DETAIL_MASK;
    const char* sep = ": ";
    for (const auto& d : details)
        if (rest & d.bit) {
            out += sep;
            out += d.text;
            sep = ", ";
            // Clearing each named bit leaves in rest only those the table lacks, which are printed
            // below as one number.
            rest &= ~d.bit;
        }
    if (rest) {
        // The longest text is 15 characters plus 8 hex digits and the terminator, 24 of the 32
        // bytes.
        char hex[32];
        std::snprintf(hex, sizeof hex, "other detail 0x%x", rest);
        out += sep;
        out += hex;
    }
    return out;
}

} // namespace engine
