/*
 * Builds the clip by driving libavformat and libavcodec directly. MakeVideo() sets up the streams
 * and encoders, writes the header, encodes the pictures and then the sound, and finishes with the
 * trailer; Encoder holds the handles and passes each frame through Send(). The order matters:
 * streams must be described before the header, and both encoders drained before the trailer. On
 * failure it returns false with a short reason in error.
 */
#pragma once
// Encodes a tiny test video with libavcodec: MPEG-4 pictures in AVI, frame i a flat grey of level
// 16 + 20 i (limited range), with an optional sound track of a 441 Hz sine in 16-bit PCM.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstring>
#include <string>

namespace videotest {

// Owns the FFmpeg handles, so each early return in MakeVideo() releases what exists by then. The
// two AVStream pointers are borrowed: they belong to oc and go with it.
struct Encoder {
    AVFormatContext* oc = nullptr;
    AVCodecContext* vc = nullptr;
    AVCodecContext* ac = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    AVPacket* pkt = av_packet_alloc();
    ~Encoder() {
        avcodec_free_context(&vc);
        avcodec_free_context(&ac);
        av_packet_free(&pkt);
        if (oc) {
            // Freeing the format context doesn't close its file, so that is done first.
            if (oc->pb) avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
    }
    // Feeds one frame and writes whatever packets come out, which may be none or several. A null
    // frame tells the encoder to hand over what it still holds.
    bool Send(AVCodecContext* c, AVStream* s, AVFrame* f) {
        if (avcodec_send_frame(c, f) < 0) return false;
        while (avcodec_receive_packet(c, pkt) == 0) {
            // Writing the header may change a stream's time base, so timestamps are converted from
            // the encoder's units for each packet.
            av_packet_rescale_ts(pkt, c->time_base, s->time_base);
            pkt->stream_index = s->index;
            // The muxer takes over the packet's data and leaves pkt blank, so it can be reused
            // without an unref.
            if (av_interleaved_write_frame(oc, pkt) < 0) return false;
        }
        return true;
    }
};

inline bool MakeVideo(const std::string& path, int frames, int fps, bool withSound, std::string& error) {
    Encoder e;
    if (avformat_alloc_output_context2(&e.oc, nullptr, "avi", path.c_str()) < 0)
        return error = "no avi muxer", false;
    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!vcodec) return error = "no MPEG-4 encoder", false;
    e.vs = avformat_new_stream(e.oc, nullptr);
    e.vc = avcodec_alloc_context3(vcodec);
    e.vc->width = 32;
    e.vc->height = 24;
    // One tick is one frame, so a picture's index serves as its timestamp.
    e.vc->time_base = AVRational{1, fps};
    e.vc->framerate = AVRational{fps, 1};
    e.vc->pix_fmt = AV_PIX_FMT_YUV420P;
    // Makes each picture a key frame that decodes without its neighbours.
    e.vc->gop_size = 1;
    // Asks for a fixed quantiser instead of a bit rate. The low value of 2 keeps the greys close
    // to what was drawn, which the colour checks need.
    e.vc->flags |= AV_CODEC_FLAG_QSCALE;
    e.vc->global_quality = FF_QP2LAMBDA * 2;
    if (avcodec_open2(e.vc, vcodec, nullptr) < 0) return error = "MPEG-4 encoder would not open", false;
    avcodec_parameters_from_context(e.vs->codecpar, e.vc);
    e.vs->time_base = e.vc->time_base;
    const int rate = 22050;
    if (withSound) {
        const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        e.as = avformat_new_stream(e.oc, nullptr);
        e.ac = avcodec_alloc_context3(acodec);
        e.ac->sample_rate = rate;
        e.ac->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&e.ac->ch_layout, 1);
        e.ac->time_base = AVRational{1, rate};
        if (avcodec_open2(e.ac, acodec, nullptr) < 0) return error = "PCM encoder would not open", false;
        avcodec_parameters_from_context(e.as->codecpar, e.ac);
        e.as->time_base = e.ac->time_base;
    }
    if (avio_open(&e.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return error = "cannot write " + path, false;
    if (avformat_write_header(e.oc, nullptr) < 0) return error = "header", false;
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = 32;
    f->height = 24;
    av_frame_get_buffer(f, 0);
    bool ok = true;
    for (int i = 0; i < frames && ok; ++i) {
        // The encoder may still refer to the previous picture's buffer, so this gives the frame a
        // buffer of its own if needed before it is overwritten.
        av_frame_make_writable(f);
        // Filled row by row because linesize can exceed the 32 visible pixels. Ten frames run from
        // level 16 to 196.
        for (int y = 0; y < 24; ++y) std::memset(f->data[0] + y * f->linesize[0], 16 + 20 * i, 32);
        // In 4:2:0 the two colour planes are half as wide and high, 16 by 12, and 128 means no
        // colour.
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < 12; ++y) std::memset(f->data[p] + y * f->linesize[p], 128, 16);
        f->pts = i;
        ok = e.Send(e.vc, e.vs, f);
    }
    av_frame_free(&f);
    ok = ok && e.Send(e.vc, e.vs, nullptr);
    if (withSound && ok) {
        AVFrame* a = av_frame_alloc();
        // For ten frames at 10 a second this is 22050 samples: 21 full chunks and a last one of
        // 546.
        const int total = rate * frames / fps, chunk = 1024;
        for (int at = 0; at < total && ok; at += chunk) {
            // The unref at the end of each pass resets the frame, so its format, rate and layout
            // have to be set again.
            a->nb_samples = std::min(chunk, total - at);
            a->format = AV_SAMPLE_FMT_S16;
            a->sample_rate = rate;
            av_channel_layout_default(&a->ch_layout, 1);
            av_frame_get_buffer(a, 0);
            auto* s = reinterpret_cast<int16_t*>(a->data[0]);
            // The phase comes from at + k, not k alone, so the wave runs on without a click
            // between chunks. One cycle is 50 samples.
            for (int k = 0; k < a->nb_samples; ++k)
                s[k] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 441.0 * (at + k) / rate));
            a->pts = at;
            ok = e.Send(e.ac, e.as, a);
            av_frame_unref(a);
        }
        av_frame_free(&a);
        ok = ok && e.Send(e.ac, e.as, nullptr);
    }
    if (!ok) return error = "encoding failed", false;
    // Writing the trailer also flushes packets the muxer still queues; error is set only if this
    // fails.
    return av_write_trailer(e.oc) == 0 || (error = "trailer", false);
}

} // namespace videotest
