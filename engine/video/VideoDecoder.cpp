/*
 * Decodes a video's pictures one at a time to RGBA, and a sound track in one go to floats. Both
 * use a demuxer that ties one open file to one decoder and hands out decoded frames, which are
 * then converted. Next and Rewind work only after a successful Open, while DecodeAudio opens the
 * file for itself. All decoders share the function table that the first successful open stores in
 * gAv.
 */
#include "engine/video/VideoDecoder.h"

#include "engine/video/AvLibrary.h"

#include <algorithm>

namespace engine {
namespace {

// Set by the first successful open; every other call follows one.
const AvApi* gAv = nullptr;

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    gAv->av_strerror(code, buf, sizeof buf);
    return buf;
}

// Owns its four FFmpeg objects. They start null and FFmpeg's free functions accept null, so Open
// can return at any step and the destructor releases just what was made.
struct Demuxer {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool flushed = false;
    ~Demuxer() {
        if (!gAv) return; // FFmpeg never opened: nothing was made
        gAv->av_frame_free(&frame);
        gAv->av_packet_free(&packet);
        gAv->avcodec_free_context(&codec);
        gAv->avformat_close_input(&fmt);
    }
    bool Open(const std::string& path, AVMediaType type, std::string& error) {
        if (!gAv && !(gAv = Av(error))) return false;
        gAv->av_log_set_level(AV_LOG_QUIET);
        if (int rc = gAv->avformat_open_input(&fmt, path.c_str(), nullptr, nullptr); rc < 0) {
            error = AvError(rc);
            return false;
        }
        if (int rc = gAv->avformat_find_stream_info(fmt, nullptr); rc < 0) {
            error = AvError(rc);
            return false;
        }
        const AVCodec* dec = nullptr;
        // The two -1 values leave the choice of stream to FFmpeg, which also returns a matching
        // decoder.
        stream = gAv->av_find_best_stream(fmt, type, -1, -1, &dec, 0);
        if (stream < 0 || !dec) {
            error = type == AVMEDIA_TYPE_VIDEO ? "no video stream that can be decoded" : "no sound track";
            return false;
        }
        codec = gAv->avcodec_alloc_context3(dec);
        // The decoder needs the stream's parameters, such as its setup data, before it is opened.
        gAv->avcodec_parameters_to_context(codec, fmt->streams[stream]->codecpar);
        if (int rc = gAv->avcodec_open2(codec, dec, nullptr); rc < 0) {
            error = AvError(rc);
            return false;
        }
        packet = gAv->av_packet_alloc();
        frame = gAv->av_frame_alloc();
        return true;
    }
    /// The next decoded frame in `frame`; false at the end or on an error.
    bool Receive() {
        // Asks the decoder first, since one packet can yield no frame or several. EAGAIN means it
        // wants more input, so the next packet is read, and packets of other streams are dropped.
        for (;;) {
            const int rc = gAv->avcodec_receive_frame(codec, frame);
            if (rc == 0) return true;
            if (rc != AVERROR(EAGAIN)) return false;
            if (flushed) return false;
            const int read = gAv->av_read_frame(fmt, packet);
            if (read < 0) {
                // A null packet tells the decoder that the input has ended. It then hands out the
                // frames it still holds, and the loop goes on until it reports the end.
                gAv->avcodec_send_packet(codec, nullptr);
                flushed = true;
                continue;
            }
            if (packet->stream_index == stream) gAv->avcodec_send_packet(codec, packet);
            gAv->av_packet_unref(packet);
        }
    }
};

} // namespace

struct VideoDecoder::Av {
    Demuxer d;
    SwsContext* sws = nullptr;
    ~Av() {
        if (gAv) gAv->sws_freeContext(sws);
    }
};

VideoDecoder::VideoDecoder() = default;
// Defined here because unique_ptr needs the complete Av type to destroy it.
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string& error) {
    // Replaces and closes a file opened earlier. The failure paths reset av_, which makes Next and
    // Rewind return false.
    av_ = std::make_unique<Av>();
    if (!av_->d.Open(path, AVMEDIA_TYPE_VIDEO, error)) {
        av_.reset();
        return false;
    }
    const AVStream* st = av_->d.fmt->streams[av_->d.stream];
    width_ = av_->d.codec->width;
    height_ = av_->d.codec->height;
    if (width_ <= 0 || height_ <= 0) {
        error = "the video has no picture size";
        av_.reset();
        return false;
    }
    const AVRational rate = gAv->av_guess_frame_rate(av_->d.fmt, const_cast<AVStream*>(st), nullptr);
    // The fallback rate also keeps fps_ above zero for the divisions by it.
    fps_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    // Takes the stream's own duration first: 900000 units of 1/90000 s are 10 s. Next comes frame
    // count over rate, 250 / 25 = 10 s, then the container's duration.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        length_ = st->duration * av_q2d(st->time_base);
    else if (st->nb_frames > 0)
        length_ = st->nb_frames / fps_;
    else if (av_->d.fmt->duration != AV_NOPTS_VALUE)
        length_ = av_->d.fmt->duration / double(AV_TIME_BASE);
    decoded_ = 0;
    return true;
}

bool VideoDecoder::Next(std::vector<uint8_t>& rgba, double& seconds) {
    if (!av_ || !av_->d.Receive()) return false;
    AVFrame* f = av_->d.frame;
    // Reuses the converter while the frame's size and format stay the same and otherwise replaces
    // it, so the result must be stored. Output keeps the size read in Open even if later frames
    // differ.
    av_->sws =
        gAv->sws_getCachedContext(av_->sws, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                  width_, height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!av_->sws) return false;
    rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int stride[4] = {width_ * 4, 0, 0, 0};
    gAv->sws_scale(av_->sws, f->data, f->linesize, 0, f->height, dst, stride);
    const AVStream* st = av_->d.fmt->streams[av_->d.stream];
    const int64_t ts = f->best_effort_timestamp;
    const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // Times count from the stream's start: with start 9000, stamp 12600 and units of 1/90000 s the
    // result is 0.04 s. A frame without a stamp is timed by its number, so frame 50 at 25 fps
    // gives 2 s.
    seconds = ts != AV_NOPTS_VALUE ? (ts - start) * av_q2d(st->time_base) : decoded_ / fps_;
    ++decoded_;
    gAv->av_frame_unref(f);
    return true;
}

bool VideoDecoder::Rewind() {
    if (!av_) return false;
    Demuxer& d = av_->d;
    if (gAv->av_seek_frame(d.fmt, d.stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Drops frames from the old position and ends the drained state. With `flushed` cleared as
    // well, Receive reads packets again.
    gAv->avcodec_flush_buffers(d.codec);
    d.flushed = false;
    decoded_ = 0;
    return true;
}

bool VideoDecoder::DecodeAudio(const std::string& path, std::vector<float>& samples, int& channels,
                               std::string& error) {
    Demuxer d;
    if (!d.Open(path, AVMEDIA_TYPE_AUDIO, error)) return false;
    // Mono stays mono and anything wider becomes stereo; six channels are mixed down to 2.
    channels = std::clamp(d.codec->ch_layout.nb_channels, 1, 2);
    AVChannelLayout out{};
    gAv->av_channel_layout_default(&out, channels);
    SwrContext* swr = nullptr;
    if (gAv->swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, 44100, &d.codec->ch_layout,
                                 d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr) < 0 ||
        gAv->swr_init(swr) < 0) {
        gAv->swr_free(&swr);
        gAv->av_channel_layout_uninit(&out);
        error = "the sound track's format cannot be converted";
        return false;
    }
    samples.clear();
    std::vector<float> chunk;
    auto convert = [&](const uint8_t** in, int count) {
        // An upper bound that includes samples the converter still holds. Counts are per channel,
        // hence the factor: 941 stereo samples take 1882 floats.
        const int room = gAv->swr_get_out_samples(swr, count);
        if (room <= 0) return;
        chunk.resize(static_cast<size_t>(room) * channels);
        uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(chunk.data())};
        const int got = gAv->swr_convert(swr, dst, room, in, count);
        if (got > 0)
            samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<size_t>(got) * channels);
    };
    while (d.Receive()) {
        // extended_data lists all channel planes, even when there are more than `data` has room
        // for.
        convert(const_cast<const uint8_t**>(d.frame->extended_data), d.frame->nb_samples);
        gAv->av_frame_unref(d.frame);
    }
    // Null input drains the samples the resampler held back; without it the end of the track would
    // be cut off.
    convert(nullptr, 0);
    gAv->swr_free(&swr);
    gAv->av_channel_layout_uninit(&out);
    return true;
}

} // namespace engine
