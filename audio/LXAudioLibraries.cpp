// Opens the audio libraries with dlopen and resolves the functions the player and the decoder call.
#include "audio/LXAudioLibraries.h"

#include <QMutex>
#include <QSet>

#include <dlfcn.h>

namespace {

// Loads the audio libraries at run time, so the program also starts where they are not installed.
// One shared object tries each library once, fills tables of function pointers and collects the
// failures as text. The availability queries combine that fixed result with a list of hidden
// libraries that can change at any time, so their answers must not be cached. The number at the
// end of each soname selects the binary interface that the function pointers have to match.
const char *const AvFormat = "libavformat.so.59";
const char *const AvCodec = "libavcodec.so.59";
const char *const AvUtil = "libavutil.so.57";
const char *const SwResample = "libswresample.so.4";
const char *const SDL2 = "libSDL2-2.0.so.0";
const char *const SoundTouchLib = "libSoundTouchDll.so.1";

// Guards hiddenLibraries and loggedReasons.
QMutex seamLock;
QStringList hiddenLibraries;
QSet<QString> loggedReasons;

// Takes seamLock itself, and the mutex is not recursive, so callers must not hold it.
bool Hidden(const char *soname)
{
    QMutexLocker lock(&seamLock);
    return hiddenLibraries.contains(QLatin1String(soname));
}

// Describes the first hidden library of the list; an empty text means that none is hidden.
QString HiddenAmong(std::initializer_list<const char *> sonames)
{
    for (const char *soname : sonames)
        if (Hidden(soname))
            return QStringLiteral("%1: hidden").arg(QLatin1String(soname));
    return {};
}

// Resolves every symbol of one library into the given pointers; false (with the failure noted) when the library or
// a symbol is missing. The handles stay open for the whole run.
class TLoader
{
public:
    explicit TLoader(QStringList &failures) : FFailures(failures) {}

    bool Open(const char *soname)
    {
        FSoname = soname;
        // RTLD_NOW makes a library with unresolved functions fail here rather than at its first
        // call during playback. RTLD_LOCAL keeps its symbols from serving other libraries.
        FHandle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        // Read at once, because a later dl call replaces the message.
        if (!FHandle)
            FFailures << QString::fromLocal8Bit(dlerror());
        return FHandle != nullptr;
    }

    // Looks in the library opened last, so a successful Open must come first. T is the type of the
    // table's own pointer, so the cast is only as right as that declaration.
    template <typename T> bool Resolve(T &function, const char *name)
    {
        function = reinterpret_cast<T>(dlsym(FHandle, name));
        if (!function)
            FFailures << QStringLiteral("%1: no %2").arg(QLatin1String(FSoname), QLatin1String(name));
        return function != nullptr;
    }

private:
    QStringList &FFailures;
    const char *FSoname = nullptr;
    void *FHandle = nullptr;
};

// The call stands before "&& ok" so that it runs even after a failure: all missing symbols get
// listed, not just the first. The name serves both as table member and as symbol.
#define LX_RESOLVE(api, name) ok = loader.Resolve(api.name, #name) && ok

// Succeeds only when all four libraries and all their symbols are found. After a failure the
// remaining libraries are still tried, so that the reason shown to the user is complete. The table
// may then be partly filled.
bool LoadFFmpeg(TLXFFmpegApi &f, QStringList &failures)
{
    TLoader loader(failures);
    bool ok = loader.Open(AvUtil);
    if (ok) {
        LX_RESOLVE(f, av_frame_alloc);
        LX_RESOLVE(f, av_frame_free);
        LX_RESOLVE(f, av_frame_unref);
        LX_RESOLVE(f, av_dict_set);
        LX_RESOLVE(f, av_dict_free);
        LX_RESOLVE(f, av_strerror);
        LX_RESOLVE(f, av_rescale_q);
        LX_RESOLVE(f, av_channel_layout_default);
        LX_RESOLVE(f, av_channel_layout_uninit);
        LX_RESOLVE(f, av_log_set_level);
    }
    if (loader.Open(SwResample)) {
        LX_RESOLVE(f, swr_alloc_set_opts2);
        LX_RESOLVE(f, swr_init);
        LX_RESOLVE(f, swr_free);
        LX_RESOLVE(f, swr_convert);
        LX_RESOLVE(f, swr_get_out_samples);
    } else {
        ok = false;
    }
    if (loader.Open(AvCodec)) {
        LX_RESOLVE(f, avcodec_alloc_context3);
        LX_RESOLVE(f, avcodec_free_context);
        LX_RESOLVE(f, avcodec_parameters_to_context);
        LX_RESOLVE(f, avcodec_open2);
        LX_RESOLVE(f, avcodec_send_packet);
        LX_RESOLVE(f, avcodec_receive_frame);
        LX_RESOLVE(f, avcodec_flush_buffers);
        LX_RESOLVE(f, av_packet_alloc);
        LX_RESOLVE(f, av_packet_free);
        LX_RESOLVE(f, av_packet_unref);
    } else {
        ok = false;
    }
    if (loader.Open(AvFormat)) {
        LX_RESOLVE(f, avformat_open_input);
        LX_RESOLVE(f, avformat_find_stream_info);
        LX_RESOLVE(f, av_find_best_stream);
        LX_RESOLVE(f, avformat_close_input);
        LX_RESOLVE(f, av_read_frame);
        LX_RESOLVE(f, avformat_seek_file);
    } else {
        ok = false;
    }
    // Only with everything resolved is this pointer sure to be set. It keeps FFmpeg from writing
    // its own messages to the error stream.
    if (ok)
        f.av_log_set_level(AV_LOG_QUIET);
    return ok;
}

bool LoadSDL(TLXSDLApi &s, QStringList &failures)
{
    TLoader loader(failures);
    bool ok = loader.Open(SDL2);
    if (ok) {
        LX_RESOLVE(s, SDL_InitSubSystem);
        LX_RESOLVE(s, SDL_QuitSubSystem);
        LX_RESOLVE(s, SDL_OpenAudioDevice);
        LX_RESOLVE(s, SDL_CloseAudioDevice);
        LX_RESOLVE(s, SDL_PauseAudioDevice);
        LX_RESOLVE(s, SDL_GetError);
    }
    return ok;
}

bool LoadSoundTouch(TLXSoundTouchApi &t, QStringList &failures)
{
    TLoader loader(failures);
    bool ok = loader.Open(SoundTouchLib);
    if (ok) {
        LX_RESOLVE(t, soundtouch_createInstance);
        LX_RESOLVE(t, soundtouch_destroyInstance);
        LX_RESOLVE(t, soundtouch_setTempo);
        LX_RESOLVE(t, soundtouch_setChannels);
        LX_RESOLVE(t, soundtouch_setSampleRate);
        LX_RESOLVE(t, soundtouch_putSamples_i16);
        LX_RESOLVE(t, soundtouch_receiveSamples_i16);
        LX_RESOLVE(t, soundtouch_clear);
        LX_RESOLVE(t, soundtouch_flush);
    }
    return ok;
}

#undef LX_RESOLVE

} // namespace

TLXAudioLibraries::TLXAudioLibraries()
{
    // The three loaders share one list of failures; UnavailableReason later picks the SDL2 entries
    // out of it by soname.
    FFFmpegLoaded = LoadFFmpeg(FFmpeg, FFailures);
    FSDLLoaded = LoadSDL(SDL, FFailures);
    FSoundTouchLoaded = LoadSoundTouch(SoundTouch, FFailures);
}

const TLXAudioLibraries &TLXAudioLibraries::Get()
{
    // Initialised on the first call, which C++ makes safe across threads; the tables do not change
    // afterwards.
    static const TLXAudioLibraries libraries;
    return libraries;
}

bool TLXAudioLibraries::PlayerAvailable() const
{
    // SoundTouch is not required here: without it playback works, but at normal speed.
    return DecoderAvailable() && FSDLLoaded && !Hidden(SDL2);
}

bool TLXAudioLibraries::DecoderAvailable() const
{
    return FFFmpegLoaded && HiddenAmong({AvFormat, AvCodec, AvUtil, SwResample}).isEmpty();
}

bool TLXAudioLibraries::SoundTouchAvailable() const
{
    return FSoundTouchLoaded && !Hidden(SoundTouchLib);
}

QString TLXAudioLibraries::DecoderUnavailableReason() const
{
    if (DecoderAvailable())
        return {};
    // A hidden library is named in place of the load failures, since it may well have loaded
    // without any.
    const QString hidden = HiddenAmong({AvFormat, AvCodec, AvUtil, SwResample});
    return QStringLiteral("The FFmpeg libraries could not be loaded (%1).")
        .arg(hidden.isEmpty() ? FFailures.join(QStringLiteral("; ")) : hidden);
}

// Reports the most basic obstacle first: decoder, then SDL2, then SoundTouch. The last one gives a
// text although the player is available, so a reason alone does not mean that there is no audio.
QString TLXAudioLibraries::UnavailableReason() const
{
    if (!DecoderAvailable())
        return DecoderUnavailableReason();
    if (!PlayerAvailable())
        return QStringLiteral("The SDL2 library could not be loaded (%1).")
            .arg(Hidden(SDL2) ? QStringLiteral("%1: hidden").arg(QLatin1String(SDL2))
                              : FFailures.filter(QLatin1String(SDL2)).join(QStringLiteral("; ")));
    if (!SoundTouchAvailable())
        return QStringLiteral("The SoundTouch library could not be loaded: the playback speed stays at 100 %.");
    return {};
}

QString FFmpegErrorText(const TLXFFmpegApi &api, int errorCode)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // The pointer is null when libavutil did not load, and av_strerror returns a negative value
    // for a code it does not know. Both cases show the bare number, as in "Error -5".
    if (!api.av_strerror || api.av_strerror(errorCode, text, sizeof text) < 0)
        return QStringLiteral("Error %1").arg(errorCode);
    return QString::fromUtf8(text);
}

void LogAudioUnavailableOnce(const QString &reason)
{
    if (reason.isEmpty())
        return;
    {
        // The lock covers the test and the insertion together, so two threads cannot both log the
        // same reason. It is released before qWarning, whose message handler may run other code.
        QMutexLocker lock(&seamLock);
        if (loggedReasons.contains(reason))
            return;
        loggedReasons.insert(reason);
    }
    qWarning("Audio: %s", qPrintable(reason));
}

TLXHideAudioLibraries::TLXHideAudioLibraries(QStringList sonames)
{
    QMutexLocker lock(&seamLock);
    // Replaces the whole list rather than adding to it. Nested objects must be destroyed in
    // reverse order, or an older list would overwrite a newer one.
    FPrevious = std::exchange(hiddenLibraries, std::move(sonames));
}

TLXHideAudioLibraries::~TLXHideAudioLibraries()
{
    QMutexLocker lock(&seamLock);
    hiddenLibraries = FPrevious;
}
