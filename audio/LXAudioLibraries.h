// The audio libraries, opened at run time: FFmpeg (avformat, avcodec, avutil, swresample) and SDL2, without which
// audio stays off, and SoundTouch, without which the speed stays at 100 %. Only their headers are used at build time.
#pragma once

extern "C" {
#include <SDL2/SDL.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

#include <QString>
#include <QStringList>

// The functions we call, resolved from the libraries (same names and types as the headers declare).
struct TLXFFmpegApi
{
    decltype(&::avformat_open_input) avformat_open_input = nullptr;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
    decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
    decltype(&::avformat_close_input) avformat_close_input = nullptr;
    decltype(&::av_read_frame) av_read_frame = nullptr;
    decltype(&::avformat_seek_file) avformat_seek_file = nullptr;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
    decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
    decltype(&::avcodec_open2) avcodec_open2 = nullptr;
    decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
    decltype(&::avcodec_flush_buffers) avcodec_flush_buffers = nullptr;
    decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
    decltype(&::av_packet_free) av_packet_free = nullptr;
    decltype(&::av_packet_unref) av_packet_unref = nullptr;
    decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
    decltype(&::av_frame_free) av_frame_free = nullptr;
    decltype(&::av_frame_unref) av_frame_unref = nullptr;
    decltype(&::av_dict_set) av_dict_set = nullptr;
    decltype(&::av_dict_free) av_dict_free = nullptr;
    decltype(&::av_strerror) av_strerror = nullptr;
    decltype(&::av_rescale_q) av_rescale_q = nullptr;
    decltype(&::av_channel_layout_default) av_channel_layout_default = nullptr;
    decltype(&::av_channel_layout_uninit) av_channel_layout_uninit = nullptr;
    decltype(&::av_log_set_level) av_log_set_level = nullptr;
    decltype(&::swr_alloc_set_opts2) swr_alloc_set_opts2 = nullptr;
    decltype(&::swr_init) swr_init = nullptr;
    decltype(&::swr_free) swr_free = nullptr;
    decltype(&::swr_convert) swr_convert = nullptr;
    decltype(&::swr_get_out_samples) swr_get_out_samples = nullptr;
};

struct TLXSDLApi
{
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem = nullptr;
    decltype(&::SDL_OpenAudioDevice) SDL_OpenAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) SDL_CloseAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) SDL_PauseAudioDevice = nullptr;
    decltype(&::SDL_GetError) SDL_GetError = nullptr;
};

// SoundTouch's C interface (libSoundTouchDll); it ships no header, so its few functions are declared here.
struct TLXSoundTouchApi
{
    using THandle = void *;
    THandle (*soundtouch_createInstance)() = nullptr;
    void (*soundtouch_destroyInstance)(THandle h) = nullptr;
    void (*soundtouch_setTempo)(THandle h, float newTempo) = nullptr;
    void (*soundtouch_setChannels)(THandle h, unsigned int numChannels) = nullptr;
    void (*soundtouch_setSampleRate)(THandle h, unsigned int sampleRate) = nullptr;
    void (*soundtouch_putSamples_i16)(THandle h, const short *samples, unsigned int numSamples) = nullptr;
    unsigned int (*soundtouch_receiveSamples_i16)(THandle h, short *outBuffer, unsigned int maxSamples) = nullptr;
    void (*soundtouch_clear)(THandle h) = nullptr;
    void (*soundtouch_flush)(THandle h) = nullptr;
};

// The libraries as the process found them; loaded once, on first use, from any thread.
class TLXAudioLibraries
{
public:
    static const TLXAudioLibraries &Get();

    // FFmpeg and SDL2 are there (and not hidden by a test): a player can be made.
    bool PlayerAvailable() const;
    // FFmpeg is there: files can be measured.
    bool DecoderAvailable() const;
    bool SoundTouchAvailable() const;
    // Why audio or the speed control is off, for the log and the link dialog; empty when everything is there.
    QString UnavailableReason() const;
    QString DecoderUnavailableReason() const;

    TLXFFmpegApi FFmpeg;
    TLXSDLApi SDL;
    TLXSoundTouchApi SoundTouch;

private:
    TLXAudioLibraries();
    // Names of the libraries that failed to load, with dlerror's text.
    QStringList FFailures;
    bool FFFmpegLoaded = false;
    bool FSDLLoaded = false;
    bool FSoundTouchLoaded = false;
};

// The error text FFmpeg gives for an error code.
QString FFmpegErrorText(const TLXFFmpegApi &api, int errorCode);

// Logs the reason audio is off (or the speed control), once per process and reason.
void LogAudioUnavailableOnce(const QString &reason);

// Test seam: while an object lives, the named libraries ("libavformat.so.59", "libSDL2-2.0.so.0",
// "libSoundTouchDll.so.1", ...) count as missing.
class TLXHideAudioLibraries
{
public:
    explicit TLXHideAudioLibraries(QStringList sonames);
    ~TLXHideAudioLibraries();
    TLXHideAudioLibraries(const TLXHideAudioLibraries &) = delete;
    TLXHideAudioLibraries &operator=(const TLXHideAudioLibraries &) = delete;

private:
    QStringList FPrevious;
};
