/*
 * Names the FFmpeg functions in one macro list and builds a table of function pointers from it.
 * Compiling needs FFmpeg's headers, while the calls go through pointers that Av looks up at run
 * time. Av walks the same list to fill the table, so fields and lookups cannot drift apart.
 * Callers get the table from Av first and make their FFmpeg calls through it.
 */
#pragma once
// The FFmpeg functions the video decoder calls, looked up when the first video opens (see
// engine/core/SharedLibrary.h).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace engine {

// X is applied to each name, once to declare its field and once to bind it. A function must be
// listed here before it can be called through the table; without an entry the call does not
// compile. Each entry is also required at run time: if one name is missing from the installed
// libraries, Av returns null and no video opens. Inline header functions such as av_q2d need no
// entry.
#define VORTELAK_AV_FUNCTIONS(X)                                                                             \
    X(av_channel_layout_default)                                                                             \
    X(av_channel_layout_uninit)                                                                              \
    X(av_find_best_stream)                                                                                   \
    X(av_frame_alloc)                                                                                        \
    X(av_frame_free)                                                                                         \
    X(av_frame_unref)                                                                                        \
    X(av_guess_frame_rate)                                                                                   \
    X(av_log_set_level)                                                                                      \
    X(av_packet_alloc)                                                                                       \
    X(av_packet_free)                                                                                        \
    X(av_packet_unref)                                                                                       \
    X(av_read_frame)                                                                                         \
    X(av_seek_frame)                                                                                         \
    X(av_strerror)                                                                                           \
    X(avcodec_alloc_context3)                                                                                \
    X(avcodec_flush_buffers)                                                                                 \
    X(avcodec_free_context)                                                                                  \
    X(avcodec_open2)                                                                                         \
    X(avcodec_parameters_to_context)                                                                         \
    X(avcodec_receive_frame)                                                                                 \
    X(avcodec_send_packet)                                                                                   \
    X(avformat_close_input)                                                                                  \
    X(avformat_find_stream_info)                                                                             \
    X(avformat_open_input)                                                                                   \
    X(swr_alloc_set_opts2)                                                                                   \
    X(swr_convert)                                                                                           \
    X(swr_free)                                                                                              \
    X(swr_get_out_samples)                                                                                   \
    X(swr_init)                                                                                              \
    X(sws_freeContext)                                                                                       \
    X(sws_getCachedContext)                                                                                  \
    X(sws_scale)

// Fields carry the functions' own names, so a call through the table reads like a direct one. Av
// hands out one shared table, as const, and only after every lookup has succeeded, so callers test
// the table pointer and not the single fields.
struct AvApi {
// The type comes from the header's declaration, so calls are checked like direct ones. The leading
// :: picks the global function rather than the field of the same name. For av_frame_alloc this
// declares a pointer to a function that takes nothing and returns AVFrame*. decltype does not
// evaluate its operand, so this creates no link-time need for the function.
#define VORTELAK_AV_POINTER(name) decltype(&::name) name = nullptr;
    // The macro ends each field with a semicolon, so none follows here.
    VORTELAK_AV_FUNCTIONS(VORTELAK_AV_POINTER)
#undef VORTELAK_AV_POINTER
};

/// FFmpeg's functions, opened on the first call (then kept); null with `error` set when the
/// libraries of the version this was built against are not installed.
const AvApi* Av(std::string& error);

} // namespace engine
