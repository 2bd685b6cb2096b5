/*
 * Encodes interleaved float samples as Ogg Vorbis in memory, or reports failure when the build has
 * no encoder. Samples pass through libvorbis as blocks and packets, and libogg gathers the packets
 * into pages that are appended to the output. Callers ask CanWriteOgg first to choose another
 * format.
 */
#include "Ogg.h"

#ifdef ASSETGEN_HAVE_VORBIS
#include <vorbis/vorbisenc.h>
#endif

namespace assetgen {

#ifdef ASSETGEN_HAVE_VORBIS
bool CanWriteOgg() { return true; }

// Appends to out without clearing it, so the caller passes an empty vector to get just this
// stream.
Status EncodeOgg(const Sound& sound, float quality, uint32_t serial, std::vector<uint8_t>& out) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, sound.channels, sound.sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return Status::Fail("libvorbisenc refused the format");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, int(serial));
    ogg_packet hdr, hdrComm, hdrCode;
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
    // The three header packets must go in this order. The flush after them ends the page, because
    // Vorbis requires audio to begin on a fresh one.
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdrComm);
    ogg_stream_packetin(&os, &hdrCode);
    ogg_page og;
    auto emit = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &og)) emit(og);
    const size_t frames = sound.samples.size() / size_t(sound.channels);
    const size_t block = 1024;
    ogg_packet op;
    // Runs one pass beyond the data: 2500 frames go in as 1024, 1024, 452 and 0. Writing 0 frames
    // tells the encoder the stream has ended, so it releases what it still holds.
    for (size_t at = 0;; at += block) {
        size_t n = at < frames ? std::min(block, frames - at) : 0;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < sound.channels; ++c)
                    buf[c][i] = sound.samples[(at + i) * sound.channels + c];
        }
        vorbis_analysis_wrote(&vd, int(n));
        // Blocks overlap, so one write may complete none or several of them.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) emit(og);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og)) emit(og);
    // Torn down in reverse order of setup; vi goes last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return Status::Ok();
}
#else
bool CanWriteOgg() { return false; }
Status EncodeOgg(const Sound&, float, uint32_t, std::vector<uint8_t>&) {
    return Status::Fail("built without libvorbisenc (install libvorbis-dev)");
}
#endif

} // namespace assetgen
