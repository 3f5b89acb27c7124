// The FFmpeg, SoundTouch and SDL2 player: a decode thread fills a short queue of 16-bit stereo blocks, each tagged
// with the file time it starts at; SDL's callback takes them and keeps the position of what the device took.
#include "audio/LXFFmpegAudioPlayer.h"

#include "audio/LXAudioLibraries.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Plays audio files and measures their length. Open starts a decode thread that runs TDecoder::Run
// and queues blocks; SDL's thread takes them in FillDevice, and both meet the caller's thread
// under FLock and wake waiting threads through FWake. A seek or speed change does not touch the
// decoder directly: it raises a generation number and leaves a restart request, which the decode
// thread carries out, and blocks of an older generation are refused. The decode thread has to end
// before its file is freed, which CloseFile sees to.
constexpr int OutputRate = 44100;
constexpr int OutputChannels = 2;
// About a quarter of a second queued ahead of the device: a seek or a speed change is heard soon.
constexpr int64_t MaxQueuedFrames = OutputRate / 4;
// About 22.68 µs. File times are kept as double because a frame is no whole number of
// microseconds, and rounding each block would add up to a drift.
constexpr double MicrosecondsPerFrame = 1e6 / OutputRate;

// Separate from FLock because the tap belongs to no single player; it is set by callers and called
// on SDL's thread.
std::mutex tapLock;
TLXAudioOutputTap outputTap;

// One file opened for reading: demuxer, and with a decoder when asked.
class TAudioFile
{
public:
    explicit TAudioFile(const TLXFFmpegApi &api) : F(api) {}
    ~TAudioFile()
    {
        // Open can fail half-way; a pointer whose step was not reached is still null and is
        // skipped.
        if (Codec)
            F.avcodec_free_context(&Codec);
        if (Format)
            F.avformat_close_input(&Format);
    }
    TAudioFile(const TAudioFile &) = delete;
    TAudioFile &operator=(const TAudioFile &) = delete;

    // Local regular files only: FFmpeg would also open network addresses and pseudo-protocols.
    bool Open(const QString &fileName, bool wantDecoder, QString &error)
    {
        if (!QFileInfo(fileName).isFile()) {
            error = QStringLiteral("Not a regular file.");
            return false;
        }
        AVDictionary *options = nullptr;
        // The whitelist holds for whatever FFmpeg opens for this input; the "file:" prefix below
        // keeps a name with a colon from being read as another protocol.
        F.av_dict_set(&options, "protocol_whitelist", "file", 0);
        const QByteArray url = "file:" + QFile::encodeName(fileName);
        int result = F.avformat_open_input(&Format, url.constData(), nullptr, &options);
        // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success
        // and failure alike.
        F.av_dict_free(&options);
        if (result >= 0)
            result = F.avformat_find_stream_info(Format, nullptr);
        const AVCodec *decoder = nullptr;
        // The value is a stream index from 0 on success or a negative error code, so result can go
        // on serving as the error check.
        if (result >= 0)
            result = Stream = F.av_find_best_stream(Format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (result >= 0 && wantDecoder)
            result = OpenDecoder(decoder);
        if (result < 0) {
            error = FFmpegErrorText(F, result);
            return false;
        }
        TimeBase = Format->streams[Stream]->time_base;
        const int64_t streamDuration = Format->streams[Stream]->duration;
        // The container's duration is in microseconds already; a stream counts in its own time
        // base, so 441,000 at 1/44,100 becomes 10,000,000. When neither is known, Duration stays
        // 0.
        if (Format->duration != AV_NOPTS_VALUE)
            Duration = Format->duration;
        else if (streamDuration != AV_NOPTS_VALUE)
            Duration = F.av_rescale_q(streamDuration, TimeBase, AVRational{1, 1000000});
        return true;
    }

    const TLXFFmpegApi &F;
    AVFormatContext *Format = nullptr;
    AVCodecContext *Codec = nullptr;
    int Stream = -1;
    AVRational TimeBase{1, 1000000};
    int64_t Duration = 0;

private:
    int OpenDecoder(const AVCodec *decoder)
    {
        // When a later step fails, the context stays in Codec and the destructor frees it.
        Codec = F.avcodec_alloc_context3(decoder);
        if (!Codec)
            return AVERROR(ENOMEM);
        int result = F.avcodec_parameters_to_context(Codec, Format->streams[Stream]->codecpar);
        if (result >= 0) {
            // Tells the decoder the unit of the packets' timestamps.
            Codec->pkt_timebase = Format->streams[Stream]->time_base;
            result = F.avcodec_open2(Codec, decoder, nullptr);
        }
        return result;
    }
};

// A block for the device: interleaved stereo samples and the file time of its first frame.
struct TBlock
{
    std::vector<int16_t> Samples;
    // Counted in frames, not samples. The file position after them is SourceStart + Consumed *
    // SourcePerFrame; at speed 1.5 one device frame covers about 34.01 µs of the file.
    size_t Consumed = 0;
    double SourceStart = 0;
    double SourcePerFrame = MicrosecondsPerFrame;

    size_t Frames() const { return Samples.size() / OutputChannels; }
};

class TFFmpegAudioPlayer;

// The decode thread's own state: resampler, tempo and where the next block starts in the file.
class TDecoder
{
public:
    TDecoder(TFFmpegAudioPlayer &player, const TLXAudioLibraries &libraries, TAudioFile &file);
    ~TDecoder();
    void Run();

private:
    void Restart(int64_t target, double speed);
    bool ReadPacket();
    void DecodeFrames();
    bool ProcessFrame();
    bool EnsureResampler();
    // Sends frames (file time start) on; false once the stop position is reached.
    bool Emit(std::vector<int16_t> samples, double start);
    void Push(std::vector<int16_t> samples, double start, double perFrame);
    void ReceiveTempo();
    void FinishStream();

    TFFmpegAudioPlayer &FPlayer;
    const TLXFFmpegApi &F;
    const TLXSoundTouchApi &T;
    bool FHasTempo;
    TAudioFile &FFile;
    AVPacket *FPacket;
    AVFrame *FFrame;
    SwrContext *FResampler = nullptr;
    int FResamplerRate = 0;
    int FResamplerFormat = -1;
    int FResamplerChannels = 0;
    void *FTempo = nullptr;
    double FSpeed = 1.0;
    // File time of the next frame SoundTouch hands out; FCursor is the same for the next frame
    // from the resampler. They differ because SoundTouch holds samples back.
    double FTempoCursor = 0;
    double FCursor = 0;
    double FSkipUntil = 0;
    std::optional<int64_t> FStop;
    // The generation this decoder is working for, taken over with each restart.
    uint64_t FGeneration = 0;
    // Set after the last packet so that Run sleeps until a restart or quit, even though the queue
    // has room.
    bool FEnded = false;
};

class TFFmpegAudioPlayer final : public TLXAudioPlayer
{
public:
    explicit TFFmpegAudioPlayer(const TLXAudioLibraries &libraries) : L(libraries) {}
    ~TFFmpegAudioPlayer() override
    {
        // The decode thread is joined and the file freed first, then the device is closed.
        CloseFile();
        CloseDevice();
    }

    // The handler runs on the caller's thread for pause, stop and resume, but on SDL's callback
    // thread for psEnd.
    void SetOnStateChange(TStateChangeHandler handler) override { FHandler = std::move(handler); }
    // Takes effect at the next Open, where EnsureDevice compares it with the name of the open
    // device.
    void SetAudioDevice(const QString &name) override { FDeviceName = name; }
    bool Open(const QString &fileName) override;
    QString LastErrorMessage() const override { return FLastError; }
    void Stop() override;
    void Pause() override;
    void Resume() override;
    void Seek(int64_t position) override;
    // The decode thread reads the new value before its next packet; blocks already queued are not
    // shortened.
    void SetStopPosition(std::optional<int64_t> position) override
    {
        std::lock_guard lock(FLock);
        FStopPosition = position;
    }
    std::optional<int64_t> StopPosition() const override
    {
        std::lock_guard lock(FLock);
        return FStopPosition;
    }
    void SetSpeed(double factor) override;
    bool SpeedSupported() const override { return L.SoundTouchAvailable(); }
    TPlayState State() const override
    {
        std::lock_guard lock(FLock);
        return FState;
    }
    QString FileName() const override { return FFileName; }
    int64_t Duration() const override { return FFile ? FFile->Duration : 0; }
    int64_t CurrentPosition() const override
    {
        std::lock_guard lock(FLock);
        // The position of what was handed to the device, which is slightly ahead of what is heard.
        return int64_t(FPosition);
    }
    int64_t LastSeekPosition() const override
    {
        std::lock_guard lock(FLock);
        return FLastSeek;
    }

private:
    friend class TDecoder;

    bool EnsureDevice();
    void CloseDevice();
    void CloseFile();
    void PauseDevice(bool pause);
    // To be called without FLock: a handler that asks for State or CurrentPosition locks it again,
    // and the mutex is not recursive.
    void Report(TPlayState state)
    {
        if (FHandler)
            FHandler(state);
    }
    // Drops what is queued and has the decode thread start again at target (under FLock).
    void RestartLocked(double target);
    static void SDLCALL DeviceCallback(void *userdata, Uint8 *stream, int length);
    void FillDevice(int16_t *out, int frames);

    const TLXAudioLibraries &L;
    TStateChangeHandler FHandler;
    QString FDeviceName;
    QString FOpenDeviceName;
    SDL_AudioDeviceID FDevice = 0;
    // Tells CloseDevice whether an SDL start has to be balanced, also when opening the device
    // failed after it.
    bool FSDLStarted = false;
    std::unique_ptr<TAudioFile> FFile;
    QString FFileName;
    QString FLastError;
    std::thread FDecodeThread;

    // Guards every member below; the decode thread and the device callback share them with the caller's thread.
    mutable std::mutex FLock;
    // Shared by two kinds of waiters, the decode thread (room, restart, quit) and Resume (first
    // block), hence notify_all.
    std::condition_variable FWake;
    TPlayState FState = psStop;
    std::deque<TBlock> FQueue;
    // Frames in FQueue the device has not taken yet; it has to change together with the queue.
    int64_t FQueuedFrames = 0;
    double FPosition = 0;
    int64_t FLastSeek = 0;
    std::optional<int64_t> FStopPosition;
    double FSpeed = 1.0;
    bool FRestartPending = false;
    double FRestartTarget = 0;
    // Raised by every restart; blocks decoded for an older one are dropped.
    uint64_t FGeneration = 0;
    // Nothing more will be queued for the current generation. Playback has ended once the queue is
    // empty too.
    bool FEndOfData = false;
    bool FQuit = false;
};

// --- decoder

TDecoder::TDecoder(TFFmpegAudioPlayer &player, const TLXAudioLibraries &libraries, TAudioFile &file)
    : FPlayer(player), F(libraries.FFmpeg), T(libraries.SoundTouch), FHasTempo(libraries.SoundTouchAvailable()),
      FFile(file), FPacket(F.av_packet_alloc()), FFrame(F.av_frame_alloc())
{
    if (FHasTempo) {
        FTempo = T.soundtouch_createInstance();
        T.soundtouch_setChannels(FTempo, OutputChannels);
        T.soundtouch_setSampleRate(FTempo, OutputRate);
    }
}

TDecoder::~TDecoder()
{
    if (FTempo)
        T.soundtouch_destroyInstance(FTempo);
    if (FResampler)
        F.swr_free(&FResampler);
    F.av_frame_free(&FFrame);
    F.av_packet_free(&FPacket);
}

void TDecoder::Run()
{
    for (;;) {
        {
            std::unique_lock lock(FPlayer.FLock);
            // The room condition counts just while the stream has not ended; a restart or quit
            // wakes the thread in any case.
            FPlayer.FWake.wait(lock, [this] {
                return FPlayer.FQuit || FPlayer.FRestartPending || (!FEnded && FPlayer.FQueuedFrames < MaxQueuedFrames);
            });
            if (FPlayer.FQuit)
                return;
            if (FPlayer.FRestartPending) {
                // Flag, generation, target and speed are taken in one locked step. The seek itself
                // runs unlocked, so the device callback is not held up; a further seek meanwhile
                // sets the flag again and makes this generation stale.
                FPlayer.FRestartPending = false;
                FGeneration = FPlayer.FGeneration;
                const double target = FPlayer.FRestartTarget;
                const double speed = FPlayer.FSpeed;
                lock.unlock();
                Restart(int64_t(target), speed);
                continue;
            }
            FStop = FPlayer.FStopPosition;
        }
        // False also stands for a reached stop position, so that case finishes like the end of the
        // file.
        if (!ReadPacket())
            FinishStream();
    }
}

void TDecoder::Restart(int64_t target, double speed)
{
    // Seeking to a key point at or before the target; the frames before it are cut after decoding.
    if (F.avformat_seek_file(FFile.Format, -1, INT64_MIN, target, target, 0) < 0)
        F.avformat_seek_file(FFile.Format, -1, INT64_MIN, 0, 0, 0);
    // The codec, the resampler and SoundTouch may still hold sound from before the seek, so each
    // is emptied or dropped here.
    F.avcodec_flush_buffers(FFile.Codec);
    if (FResampler)
        F.swr_free(&FResampler);
    // Without SoundTouch the speed stays 1.0, so Emit does not reach the calls that need FTempo.
    FSpeed = FHasTempo ? speed : 1.0;
    if (FTempo) {
        T.soundtouch_clear(FTempo);
        T.soundtouch_setTempo(FTempo, float(FSpeed));
    }
    // Holds until a frame with a timestamp sets the real position.
    FCursor = 0;
    FSkipUntil = double(target);
    // Emit cuts everything before the target, so the first sample SoundTouch receives belongs to
    // the target.
    FTempoCursor = double(target);
    FEnded = false;
}

// One packet read and decoded; false at the end of the file or on an error, which ends the stream.
bool TDecoder::ReadPacket()
{
    if (F.av_read_frame(FFile.Format, FPacket) < 0)
        return false;
    // Packets of other streams, such as a cover picture, are skipped; the loop below then finds
    // nothing new and reports success.
    const bool ours = FPacket->stream_index == FFile.Stream;
    const int sent = ours ? F.avcodec_send_packet(FFile.Codec, FPacket) : 0;
    F.av_packet_unref(FPacket);
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return false;
    // One packet can give no frame or several, so frames are taken until the decoder asks for more
    // input.
    for (;;) {
        const int received = F.avcodec_receive_frame(FFile.Codec, FFrame);
        if (received == AVERROR(EAGAIN))
            return true;
        if (received < 0)
            return false;
        const bool goOn = ProcessFrame();
        F.av_frame_unref(FFrame);
        if (!goOn)
            return false;
    }
}

bool TDecoder::EnsureResampler()
{
    const int channels = FFrame->ch_layout.nb_channels;
    // Rate, format or channel count can change within a file; the resampler is rebuilt just then.
    if (FResampler && FResamplerRate == FFrame->sample_rate && FResamplerFormat == FFrame->format &&
        FResamplerChannels == channels)
        return true;
    if (FResampler)
        F.swr_free(&FResampler);
    AVChannelLayout in{}, out{};
    // Such a frame knows its channel count but not their arrangement, so the usual layout for that
    // count is taken.
    if (FFrame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        F.av_channel_layout_default(&in, channels);
    else
        in = FFrame->ch_layout;
    F.av_channel_layout_default(&out, OutputChannels);
    const int result = F.swr_alloc_set_opts2(&FResampler, &out, AV_SAMPLE_FMT_S16, OutputRate, &in,
                                             AVSampleFormat(FFrame->format), FFrame->sample_rate, 0, nullptr);
    // A resampler that failed to start is freed, so that the reuse test above cannot take it for a
    // working one.
    if (result < 0 || F.swr_init(FResampler) < 0) {
        if (FResampler)
            F.swr_free(&FResampler);
        return false;
    }
    FResamplerRate = FFrame->sample_rate;
    FResamplerFormat = FFrame->format;
    FResamplerChannels = channels;
    return true;
}

bool TDecoder::ProcessFrame()
{
    if (FFrame->sample_rate <= 0 || !EnsureResampler())
        return false;
    // A timestamp sets the cursor by the file's own clock; without one it runs on from the frames
    // counted so far.
    const int64_t pts = FFrame->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE)
        FCursor = double(F.av_rescale_q(pts, FFile.TimeBase, AVRational{1, 1000000}));
    // An upper limit; the vector is cut to the frames really converted below.
    const int capacity = F.swr_get_out_samples(FResampler, FFrame->nb_samples);
    if (capacity <= 0)
        return true;
    std::vector<int16_t> samples(size_t(capacity) * OutputChannels);
    uint8_t *out[] = {reinterpret_cast<uint8_t *>(samples.data())};
    const int frames = F.swr_convert(FResampler, out, capacity, const_cast<const uint8_t **>(FFrame->extended_data),
                                     FFrame->nb_samples);
    if (frames < 0)
        return false;
    samples.resize(size_t(frames) * OutputChannels);
    const double start = FCursor;
    // 1,024 frames move the cursor by about 23,220 µs.
    FCursor += frames * MicrosecondsPerFrame;
    return Emit(std::move(samples), start);
}

bool TDecoder::Emit(std::vector<int16_t> samples, double start)
{
    // The frames before a seek's target are cut.
    if (start < FSkipUntil) {
        // With a start of 9,980,000 and a target of 10,000,000 the 20,000 µs between them are 882
        // frames to cut. Adding 0.5 rounds to the nearest frame; the minimum lets a block that
        // ends before the target vanish whole.
        const size_t skip =
            std::min(samples.size() / OutputChannels, size_t((FSkipUntil - start) / MicrosecondsPerFrame + 0.5));
        samples.erase(samples.begin(), samples.begin() + ptrdiff_t(skip * OutputChannels));
        start += double(skip) * MicrosecondsPerFrame;
    }
    bool goOn = true;
    if (FStop) {
        // With a stop at 10,000,000 and a start of 9,990,005 there is room for 440.8 frames: 440
        // are kept and false ends the stream. A start past the stop gives a negative room, which
        // must not be converted to an unsigned count.
        const double room = (double(*FStop) - start) / MicrosecondsPerFrame;
        const size_t keep = room <= 0 ? 0 : size_t(room);
        if (keep < samples.size() / OutputChannels) {
            samples.resize(keep * OutputChannels);
            goOn = false;
        }
    }
    if (samples.empty())
        return goOn;
    // At normal speed the samples bypass SoundTouch, so FinishStream has nothing to flush then
    // either.
    if (FSpeed == 1.0) {
        Push(std::move(samples), start, MicrosecondsPerFrame);
        return goOn;
    }
    T.soundtouch_putSamples_i16(FTempo, samples.data(), unsigned(samples.size() / OutputChannels));
    ReceiveTempo();
    return goOn;
}

// Takes what SoundTouch has ready; its output runs through the file FSpeed times as fast as the device plays it.
void TDecoder::ReceiveTempo()
{
    std::vector<int16_t> buffer(size_t(4096) * OutputChannels);
    // SoundTouch works in stretches, so one input block may yield nothing yet or more than one
    // buffer.
    for (;;) {
        const unsigned frames = T.soundtouch_receiveSamples_i16(FTempo, buffer.data(), 4096);
        if (frames == 0)
            return;
        // At speed 2 a full buffer of 4,096 frames covers 8,192 frames of the file, about 185,760
        // µs.
        const double perFrame = MicrosecondsPerFrame * FSpeed;
        Push(std::vector<int16_t>(buffer.begin(), buffer.begin() + ptrdiff_t(frames * OutputChannels)), FTempoCursor,
             perFrame);
        FTempoCursor += frames * perFrame;
    }
}

void TDecoder::Push(std::vector<int16_t> samples, double start, double perFrame)
{
    {
        std::lock_guard lock(FPlayer.FLock);
        // Checked under the lock that RestartLocked's callers hold while the queue is emptied, so
        // a block decoded before a seek cannot slip in behind it.
        if (FGeneration != FPlayer.FGeneration)
            return;
        TBlock block;
        block.Samples = std::move(samples);
        block.SourceStart = start;
        block.SourcePerFrame = perFrame;
        FPlayer.FQueuedFrames += int64_t(block.Frames());
        FPlayer.FQueue.push_back(std::move(block));
    }
    FPlayer.FWake.notify_all();
}

void TDecoder::FinishStream()
{
    // SoundTouch still holds the tail of its input; without the flush the last moments would be
    // missing.
    if (FSpeed != 1.0 && FTempo) {
        T.soundtouch_flush(FTempo);
        ReceiveTempo();
    }
    FEnded = true;
    std::lock_guard lock(FPlayer.FLock);
    // An end found for an older generation must not end the playback that a newer seek has
    // started.
    if (FGeneration == FPlayer.FGeneration)
        FPlayer.FEndOfData = true;
    FPlayer.FWake.notify_all();
}

// --- player

bool TFFmpegAudioPlayer::EnsureDevice()
{
    // The open device is kept from file to file as long as its name is the same.
    if (FDevice && FOpenDeviceName == FDeviceName)
        return true;
    CloseDevice();
    if (L.SDL.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        FLastError = QString::fromUtf8(L.SDL.SDL_GetError());
        return false;
    }
    FSDLStarted = true;
    SDL_AudioSpec wanted{}, obtained{};
    wanted.freq = OutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = OutputChannels;
    // 1,024 frames are about 23 ms for each callback.
    wanted.samples = 1024;
    wanted.callback = &TFFmpegAudioPlayer::DeviceCallback;
    wanted.userdata = this;
    const QByteArray name = FDeviceName.toUtf8();
    // The last 0 allows SDL no deviation from the wanted format; it converts where needed, so
    // obtained need not be examined. A null name takes the default device. The device starts
    // paused, and Resume sets it going.
    FDevice = L.SDL.SDL_OpenAudioDevice(FDeviceName.isEmpty() ? nullptr : name.constData(), 0, &wanted, &obtained, 0);
    if (!FDevice) {
        FLastError = QString::fromUtf8(L.SDL.SDL_GetError());
        return false;
    }
    FOpenDeviceName = FDeviceName;
    return true;
}

void TFFmpegAudioPlayer::CloseDevice()
{
    if (FDevice)
        L.SDL.SDL_CloseAudioDevice(FDevice);
    FDevice = 0;
    if (FSDLStarted)
        L.SDL.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FSDLStarted = false;
}

// Not to be called with FLock held: pausing waits for a running callback, and that callback waits
// for FLock in FillDevice.
void TFFmpegAudioPlayer::PauseDevice(bool pause)
{
    // Returns once the callback no longer runs when pausing.
    if (FDevice)
        L.SDL.SDL_PauseAudioDevice(FDevice, pause ? 1 : 0);
}

void TFFmpegAudioPlayer::CloseFile()
{
    PauseDevice(true);
    {
        std::lock_guard lock(FLock);
        FQuit = true;
        FQueue.clear();
        FQueuedFrames = 0;
        FState = psStop;
    }
    FWake.notify_all();
    // The decode thread reads through FFile, so it has to have ended before the file is freed.
    if (FDecodeThread.joinable())
        FDecodeThread.join();
    FFile.reset();
    FFileName.clear();
}

bool TFFmpegAudioPlayer::Open(const QString &fileName)
{
    CloseFile();
    FLastError.clear();
    if (!EnsureDevice())
        return false;
    // The old file is closed by now; when opening the new one fails, the player is left without a
    // file and LastErrorMessage holds the reason.
    auto file = std::make_unique<TAudioFile>(L.FFmpeg);
    if (!file->Open(fileName, true, FLastError))
        return false;
    FFile = std::move(file);
    FFileName = fileName;
    {
        std::lock_guard lock(FLock);
        FQuit = false;
        FState = psPause;
        FPosition = 0;
        FLastSeek = 0;
        FStopPosition.reset();
        FEndOfData = false;
        // Makes a restart at 0 the new thread's first act, which also passes on the speed kept
        // from the file before.
        RestartLocked(0);
    }
    // The raw pointer stays valid because FFile is not replaced until CloseFile has joined this
    // thread.
    FDecodeThread = std::thread([this, file = FFile.get()] {
        TDecoder decoder(*this, L, *file);
        decoder.Run();
    });
    Report(psPause);
    return true;
}

void TFFmpegAudioPlayer::RestartLocked(double target)
{
    FQueue.clear();
    FQueuedFrames = 0;
    FEndOfData = false;
    FRestartPending = true;
    FRestartTarget = target;
    ++FGeneration;
    FWake.notify_all();
}

void TFFmpegAudioPlayer::Stop()
{
    PauseDevice(true);
    {
        std::lock_guard lock(FLock);
        FState = psStop;
        FQueue.clear();
        FQueuedFrames = 0;
    }
    Report(psStop);
}

void TFFmpegAudioPlayer::Pause()
{
    if (!FFile)
        return;
    PauseDevice(true);
    {
        std::lock_guard lock(FLock);
        // The queue is kept, so Resume goes on with the very next frame.
        FState = psPause;
    }
    Report(psPause);
}

void TFFmpegAudioPlayer::Resume()
{
    if (!FFile)
        return;
    {
        std::unique_lock lock(FLock);
        // Set before the device runs, because FillDevice delivers silence in states other than
        // psPlay and psResume. The wait below releases the lock so that the decode thread can
        // queue; after 200 ms the device starts anyway.
        FState = psResume;
        // The device starts once the first block after a seek is there, so that it does not begin with a gap.
        FWake.wait_for(lock, std::chrono::milliseconds(200),
                       [this] { return !FRestartPending && (FQueuedFrames > 0 || FEndOfData); });
    }
    PauseDevice(false);
    Report(psResume);
}

void TFFmpegAudioPlayer::Seek(int64_t position)
{
    if (!FFile)
        return;
    std::lock_guard lock(FLock);
    // Set at once, so CurrentPosition shows the target before its first block is decoded. The play
    // state does not change.
    FPosition = double(position);
    FLastSeek = position;
    RestartLocked(double(position));
}

void TFFmpegAudioPlayer::SetSpeed(double factor)
{
    if (!L.SoundTouchAvailable())
        factor = 1.0;
    std::lock_guard lock(FLock);
    // The same speed again would just cost a needless restart.
    if (factor == FSpeed)
        return;
    FSpeed = factor;
    // What is queued was made at the old speed: decoding starts again where the device is.
    if (FFile)
        RestartLocked(FPosition);
}

void SDLCALL TFFmpegAudioPlayer::DeviceCallback(void *userdata, Uint8 *stream, int length)
{
    // SDL gives the length in bytes, four to a frame: 4,096 bytes are 1,024 frames.
    static_cast<TFFmpegAudioPlayer *>(userdata)->FillDevice(reinterpret_cast<int16_t *>(stream),
                                                            length / int(sizeof(int16_t) * OutputChannels));
}

void TFFmpegAudioPlayer::FillDevice(int16_t *out, int frames)
{
    // Silence first, so the early return and a queue that runs short both leave a valid buffer.
    std::memset(out, 0, size_t(frames) * OutputChannels * sizeof(int16_t));
    bool ended = false;
    {
        std::lock_guard lock(FLock);
        if (FState != psPlay && FState != psResume)
            return;
        int written = 0;
        // A request may span blocks: with 300 frames left in the first and 1,024 wanted, that
        // block is used up and 724 come from the next.
        while (written < frames && !FQueue.empty()) {
            TBlock &block = FQueue.front();
            const size_t take = std::min(size_t(frames - written), block.Frames() - block.Consumed);
            std::memcpy(out + size_t(written) * OutputChannels, block.Samples.data() + block.Consumed * OutputChannels,
                        take * OutputChannels * sizeof(int16_t));
            block.Consumed += take;
            written += int(take);
            FPosition = block.SourceStart + double(block.Consumed) * block.SourcePerFrame;
            if (block.Consumed == block.Frames())
                FQueue.pop_front();
        }
        FQueuedFrames -= written;
        // The end of the data alone is not enough, as queued blocks are still to be played.
        if (FQueue.empty() && FEndOfData) {
            FState = psEnd;
            ended = true;
        }
    }
    // The queue has room again, so the decode thread may go on.
    FWake.notify_all();
    {
        std::lock_guard lock(tapLock);
        // Receives the buffer as the device gets it, with any silence at its end. It runs under
        // tapLock, so it must not call SetAudioOutputTap.
        if (outputTap)
            outputTap(out, frames, OutputRate);
    }
    // Reported after FLock is released, as Report requires.
    if (ended)
        Report(psEnd);
}

} // namespace

std::unique_ptr<TLXAudioPlayer> MakeFFmpegAudioPlayer()
{
    const TLXAudioLibraries &libraries = TLXAudioLibraries::Get();
    LogAudioUnavailableOnce(libraries.UnavailableReason());
    // Callers have to expect null where the libraries are not available.
    if (!libraries.PlayerAvailable())
        return nullptr;
    return std::make_unique<TFFmpegAudioPlayer>(libraries);
}

bool ReadAudioFileDuration(const QString &fileName, int64_t &duration, QString &error)
{
    const TLXAudioLibraries &libraries = TLXAudioLibraries::Get();
    if (!libraries.DecoderAvailable()) {
        error = libraries.DecoderUnavailableReason();
        return false;
    }
    // No decoder is opened, as the length comes from what the container and its streams state. A
    // file that states none gives true with a duration of 0.
    TAudioFile file(libraries.FFmpeg);
    if (!file.Open(fileName, false, error))
        return false;
    duration = file.Duration;
    return true;
}

void SetAudioOutputTap(TLXAudioOutputTap tap)
{
    // Waits for a running call of the old tap, so that one is no longer in use on return. An empty
    // tap turns the tapping off.
    std::lock_guard lock(tapLock);
    outputTap = std::move(tap);
}
