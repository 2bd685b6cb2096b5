/*
 * Renders a layered recipe frame by frame and encodes it as an AVI with MPEG-4 video and, if the
 * recipe has sound, 16-bit mono PCM. BuildVideo checks the recipe, synthesizes the complete track,
 * sets up the muxer and encoders, then alternates one drawn picture with the sound chunks that are
 * due. Frames go through Encoder::Send, which passes finished packets on to the muxer. The file
 * grows in the temp folder and is copied to the output folder only after its trailer is written.
 */
#include "Art.h"
#include "Generators.h"
#include "Hash.h"
#include "Synth.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace assetgen {

namespace {

/// A number, or [[t, v], ...] linear over time.
double CurveAt(const json& v, double t, double def) {
    if (v.is_number()) return v.get<double>();
    if (!v.is_array() || v.empty()) return def;
    double prevT = 0, prevV = def;
    bool first = true;
    for (const json& p : v) {
        // A malformed key gives the default, but only if the scan reaches it; keys after the one
        // that settles t are not looked at.
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return def;
        double pt = p[0], pv = p[1];
        // Before the first key the curve holds that key's value.
        if (first && t <= pt) return pv;
        // With [[0, 10], [2, 30]] and t = 0.5 this gives 10 + 20 * 0.5 / 2 = 15. Two keys at the
        // same time make a step: the earlier value holds at that instant, the later one right
        // after it.
        if (!first && t <= pt) return pt > prevT ? prevV + (pv - prevV) * (t - prevT) / (pt - prevT) : pv;
        prevT = pt, prevV = pv, first = false;
    }
    return prevV;
}

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// Owns the FFmpeg objects of one encode, so an early return from BuildVideo releases whatever was
// set up by then. The two streams belong to oc and are freed with it, which is why the destructor
// doesn't mention them.
struct Encoder {
    AVFormatContext* oc = nullptr;
    AVCodecContext* vc = nullptr;
    AVCodecContext* ac = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    AVFrame* vf = nullptr;
    AVFrame* af = nullptr;
    AVPacket* pkt = nullptr;
    SwsContext* sws = nullptr;
    bool headerWritten = false;

    ~Encoder() {
        // Freeing the format context does not close its file, so this comes first. After a
        // successful build pb is already null, because avio_closep clears it.
        if (oc && oc->pb) avio_closep(&oc->pb);
        avcodec_free_context(&vc);
        avcodec_free_context(&ac);
        av_frame_free(&vf);
        av_frame_free(&af);
        av_packet_free(&pkt);
        sws_freeContext(sws);
        avformat_free_context(oc);
    }

    Status Drain(AVCodecContext* c, AVStream* s) {
        for (;;) {
            int rc = avcodec_receive_packet(c, pkt);
            // EAGAIN means the encoder wants more input and EOF that it is fully flushed; both end
            // the loop without an error.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return Status::Ok();
            if (rc < 0) return Status::Fail("encoding failed: " + AvError(rc));
            // Writing the header may change a stream's time base, so timestamps are converted from
            // encoder ticks to the ticks the muxer settled on.
            av_packet_rescale_ts(pkt, c->time_base, s->time_base);
            pkt->stream_index = s->index;
            // The muxer takes over the packet's data and leaves pkt blank, so the same packet can
            // be filled again on the next pass.
            rc = av_interleaved_write_frame(oc, pkt);
            if (rc < 0) return Status::Fail("writing the video failed: " + AvError(rc));
        }
    }
    // A null frame tells the encoder that input has ended; Drain then collects the packets it was
    // still holding.
    Status Send(AVCodecContext* c, AVStream* s, AVFrame* f) {
        int rc = avcodec_send_frame(c, f);
        if (rc < 0) return Status::Fail("encoder refused a frame: " + AvError(rc));
        return Drain(c, s);
    }
};

} // namespace

AssetResult BuildVideo(const AssetJob& job, const BuildContext& ctx, FontSet& fonts) {
    AssetResult r;
    const json& rc = job.recipe;
    json size = rc.value("size", json::array({320, 240}));
    // A missing or non-integer entry falls back to 320 or 240 on its own; only the range check
    // below reports an error.
    int W = size.is_array() && size.size() == 2 && size[0].is_number_integer() ? size[0].get<int>() : 320;
    int H = size.is_array() && size.size() == 2 && size[1].is_number_integer() ? size[1].get<int>() : 240;
    // YUV 4:2:0 keeps colour at half the width and height, hence the even sizes.
    if (W < 16 || H < 16 || W > 1920 || H > 1080 || W % 2 || H % 2) {
        r.status = Status::Fail("\"size\" must be even numbers between 16x16 and 1920x1080");
        return r;
    }
    int fps = rc.value("fps", 25);
    double length = rc.value("length", 3.0);
    if (fps < 1 || fps > 60 || length <= 0 || length > 30) {
        r.status = Status::Fail("\"fps\" must be 1..60 and \"length\" 0..30 seconds");
        return r;
    }
    // The length is rounded to whole frames: 0.5 s at 25 fps is 12.5, which becomes 13.
    const int frames = int(std::lround(length * fps));
    const int audioRate = 22050;
    Sound track;
    bool withSound = rc.contains("sound");
    if (withSound) {
        json snd = rc["sound"];
        // The sound gets the length of the rounded picture track, not the requested one, so both
        // end together: 13 frames at 25 fps make 0.52 s.
        snd["length"] = double(frames) / fps;
        // The seed comes from the job name, so rebuilding the same job repeats the same noise.
        if (r.status = SynthesizeSound(snd, HashString(job.name), audioRate, track); !r.status.ok) {
            r.status.error = "\"sound\": " + r.status.error;
            return r;
        }
    }

    std::error_code ec;
    fs::create_directories(ctx.tempDir, ec);
    fs::path tmp = ctx.tempDir / "video.avi";
    Encoder e;
    if (avformat_alloc_output_context2(&e.oc, nullptr, "avi", tmp.c_str()) < 0 || !e.oc) {
        r.status = Status::Fail("FFmpeg has no AVI muxer");
        return r;
    }
    // The bitexact flags here, on the codecs and on the scaler keep things like library version
    // strings out of the result, so equal recipes can give equal bytes.
    e.oc->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!vcodec) {
        r.status = Status::Fail("this libavcodec has no MPEG-4 encoder");
        return r;
    }
    e.vs = avformat_new_stream(e.oc, nullptr);
    e.vc = avcodec_alloc_context3(vcodec);
    e.vc->width = W;
    e.vc->height = H;
    e.vc->time_base = AVRational{1, fps};
    e.vc->framerate = AVRational{fps, 1};
    e.vc->pix_fmt = AV_PIX_FMT_YUV420P;
    e.vc->bit_rate = 800000;
    // At most one second passes between key frames, which keeps seeking quick.
    e.vc->gop_size = fps;
    // Without B-frames packets leave the encoder in display order.
    e.vc->max_b_frames = 0;
    // A single thread keeps the output from depending on how work is split between cores.
    e.vc->thread_count = 1;
    e.vc->flags |= AV_CODEC_FLAG_BITEXACT;
    // This must be set before the codec is opened, since that is when the encoder decides where
    // its headers go.
    if (e.oc->oformat->flags & AVFMT_GLOBALHEADER) e.vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int err = avcodec_open2(e.vc, vcodec, nullptr); err < 0) {
        r.status = Status::Fail("cannot open the MPEG-4 encoder: " + AvError(err));
        return r;
    }
    // Copied after opening, because only then does the context hold the encoder's final parameters
    // and extra data.
    avcodec_parameters_from_context(e.vs->codecpar, e.vc);
    e.vs->time_base = e.vc->time_base;

    const int audioChunk = 1024;
    if (withSound) {
        const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        e.as = avformat_new_stream(e.oc, nullptr);
        e.ac = avcodec_alloc_context3(acodec);
        e.ac->sample_rate = audioRate;
        e.ac->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&e.ac->ch_layout, 1);
        e.ac->time_base = AVRational{1, audioRate};
        e.ac->flags |= AV_CODEC_FLAG_BITEXACT;
        if (int err = avcodec_open2(e.ac, acodec, nullptr); err < 0) {
            r.status = Status::Fail("cannot open the PCM encoder: " + AvError(err));
            return r;
        }
        avcodec_parameters_from_context(e.as->codecpar, e.ac);
        e.as->time_base = e.ac->time_base;
        e.af = av_frame_alloc();
        e.af->format = AV_SAMPLE_FMT_S16;
        e.af->sample_rate = audioRate;
        av_channel_layout_default(&e.af->ch_layout, 1);
        // The sample count must be set before the buffer is allocated, as it decides the size.
        // Later chunks may be shorter but not longer.
        e.af->nb_samples = audioChunk;
        av_frame_get_buffer(e.af, 0);
    }
    if (int err = avio_open(&e.oc->pb, tmp.c_str(), AVIO_FLAG_WRITE); err < 0) {
        r.status = Status::Fail(tmp.string() + ": cannot write: " + AvError(err));
        return r;
    }
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "fflags", "+bitexact", 0);
    int herr = avformat_write_header(e.oc, &opts);
    av_dict_free(&opts);
    if (herr < 0) {
        r.status = Status::Fail("cannot write the video header: " + AvError(herr));
        return r;
    }
    e.pkt = av_packet_alloc();
    e.vf = av_frame_alloc();
    e.vf->format = AV_PIX_FMT_YUV420P;
    e.vf->width = W;
    e.vf->height = H;
    av_frame_get_buffer(e.vf, 0);
    // Source and target sizes are equal, so this only converts RGBA to the encoder's pixel format.
    e.sws = sws_getContext(W, H, AV_PIX_FMT_RGBA, W, H, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);

    const json art = rc.value("_art", json::object());
    const json layers = rc.value("layers", json::array());
    long audioPos = 0;
    const long audioTotal = long(track.samples.size());
    for (int fi = 0; fi < frames; ++fi) {
        double t = double(fi) / fps;
        Canvas canvas(W, H, 2);
        ArtScope plain;
        // The background is an ordinary rectangle shape, so its fill goes through the same
        // DrawShapes path as the layers.
        json bg = {{"t", "rect"}, {"x", 0}, {"y", 0},
                   {"w", W},      {"h", H}, {"fill", rc.value("background", json("#000000"))}};
        if (Status st = DrawShapes(canvas, json::array({bg}), plain, fonts); !st.ok) {
            r.status = st;
            return r;
        }
        for (size_t li = 0; li < layers.size(); ++li) {
            const json& L = layers[li];
            if (!L.is_object()) continue;
            // The end time is exclusive: a layer ending at 2 and another starting at 2 never share
            // a frame.
            if (t < L.value("t0", 0.0) || t >= L.value("t1", 1e9)) continue;
            double blink = L.value("blink", 0.0);
            // "blink" is in cycles per second and the layer shows in the first half of each: at 2
            // it is visible for 0.25 s, then hidden for 0.25 s.
            if (blink > 0 && std::fmod(t * blink, 1.0) >= 0.5) continue;
            double shake = L.value("shake", 0.0);
            // The offset depends only on time and layer index, so it is repeatable, stays within
            // plus or minus "shake" on each axis and differs between layers. It moves art and
            // shapes, but not the tint.
            double sx = shake * std::sin(t * 91.7 + li), sy = shake * std::cos(t * 73.3 + li * 2);
            if (L.contains("art")) {
                std::string name = L["art"].is_string() ? L["art"].get<std::string>() : "";
                if (!art.contains(name)) {
                    r.status = Status::Fail("layer " + std::to_string(li) + ": unknown art \"" + name + "\"");
                    return r;
                }
                const json& a = art[name];
                ArtScope scope;
                scope.palette = a.value("palette", json::object());
                scope.parts = a.value("parts", json::object());
                scope.angle = a.value("angle", 0.0);
                double aw = a["size"][0], ah = a["size"][1];
                double scale = CurveAt(L.value("scale", json(1.0)), t, 1.0);
                double cx = CurveAt(L.value("x", json(W / 2.0)), t, W / 2.0) + sx;
                double cy = CurveAt(L.value("y", json(H / 2.0)), t, H / 2.0) + sy;
                // Art is placed by its centre: 40 wide at scale 2 with cx = 160 starts at 160 - 40
                // = 120.
                if (Status st = DrawShapes(canvas, a.value("shapes", json::array()), scope, fonts, scale,
                                           cx - aw * scale / 2, cy - ah * scale / 2);
                    !st.ok) {
                    r.status = Status::Fail("art \"" + name + "\": " + st.error);
                    return r;
                }
            }
            // Not an else: one layer may have art, shapes and a tint, painted over each other in
            // that order.
            if (L.contains("shapes")) {
                ArtScope scope;
                scope.palette = rc.value("palette", json::object());
                if (Status st = DrawShapes(canvas, L["shapes"], scope, fonts, 1.0, sx, sy); !st.ok) {
                    r.status = Status::Fail("layer " + std::to_string(li) + ": " + st.error);
                    return r;
                }
            }
            if (L.contains("tint")) {
                double alpha = std::clamp(CurveAt(L.value("alpha", json(0.5)), t, 0.5), 0.0, 1.0);
                json tint = {{"t", "rect"},       {"x", 0},          {"y", 0}, {"w", W}, {"h", H},
                             {"fill", L["tint"]}, {"opacity", alpha}};
                if (Status st = DrawShapes(canvas, json::array({tint}), plain, fonts); !st.ok) {
                    r.status = Status::Fail("layer " + std::to_string(li) + ": " + st.error);
                    return r;
                }
            }
        }
        std::vector<uint8_t> rgba = canvas.Export();
        // The encoder may still hold a reference to the previous picture's buffer; this gives the
        // frame its own copy before it is overwritten.
        av_frame_make_writable(e.vf);
        const uint8_t* src[1] = {rgba.data()};
        int srcStride[1] = {W * 4};
        sws_scale(e.sws, src, srcStride, 0, H, e.vf->data, e.vf->linesize);
        e.vf->pts = fi;
        if (r.status = e.Send(e.vc, e.vs, e.vf); !r.status.ok) return r;
        // Keep the sound a little ahead of the picture so the muxer interleaves evenly.
        long audioUntil = long(double(fi + 1) / fps * audioRate);
        // At 25 fps a picture lasts about 882 samples, while a chunk has 1024. One chunk follows
        // frame 0; after frame 1 the position 1024 is still below 1764, so another follows and the
        // sound reaches 2048.
        while (withSound && audioPos < std::min(audioUntil, audioTotal)) {
            av_frame_make_writable(e.af);
            // The last chunk carries just the samples that are left.
            int n = int(std::min<long>(audioChunk, audioTotal - audioPos));
            e.af->nb_samples = n;
            auto* d = reinterpret_cast<int16_t*>(e.af->data[0]);
            for (int i = 0; i < n; ++i)
                d[i] = int16_t(
                    std::lround(std::clamp(track.samples[size_t(audioPos + i)], -1.0f, 1.0f) * 32767.0f));
            // The audio time base is one sample, so the timestamp is simply the sample position.
            e.af->pts = audioPos;
            audioPos += n;
            if (r.status = e.Send(e.ac, e.as, e.af); !r.status.ok) return r;
        }
    }
    // Both encoders must be flushed before the trailer, or packets they still hold would be
    // missing from the file.
    if (r.status = e.Send(e.vc, e.vs, nullptr); !r.status.ok) return r;
    if (withSound)
        if (r.status = e.Send(e.ac, e.as, nullptr); !r.status.ok) return r;
    av_write_trailer(e.oc);
    // Closing writes out buffered bytes, so it has to happen before the file is read back.
    avio_closep(&e.oc->pb);

    std::string bytes;
    if (!ReadFile(tmp, bytes)) {
        r.status = Status::Fail(tmp.string() + ": encoded video went missing");
        return r;
    }
    std::string rel = "video/" + job.name + ".avi";
    r.status = WriteFileAtomic(ctx.outDir / rel, bytes.data(), bytes.size());
    r.files.push_back(rel);
    r.entry = {{"type", "video"}, {"file", rel}, {"length", std::round(double(frames) / fps * 10000) / 10000},
               {"width", W},      {"height", H}, {"fps", fps}};
    return r;
}

} // namespace assetgen
