// The test encoder: one stream, frames of the encoder's size, the samples converted to its format.
#include "tests/support/AudioEncoder.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <memory>

namespace {

// Turns mono 16-bit samples into a compressed file by driving an FFmpeg muxer and encoder
// together. EncodeAudioFile opens the encoder, then the output, and sends one frame at a time;
// after each frame TEncoding::Drain moves the finished packets into the file. A last null frame
// empties the encoder before the trailer is written. TEncoding holds every FFmpeg object, so an
// early return with an error text frees them too.
QString ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

struct TEncoding
{
    AVFormatContext *Output = nullptr;
    AVCodecContext *Codec = nullptr;
    AVStream *Stream = nullptr;
    AVFrame *Frame = nullptr;
    AVPacket *Packet = nullptr;

    // Runs on every exit, so some members may still be null. The file handle is closed first
    // because its pointer lives inside Output; Stream belongs to Output and goes with it.
    ~TEncoding()
    {
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        if (Output && Output->pb)
            avio_closep(&Output->pb);
        avformat_free_context(Output);
    }

    // Writes packets until the encoder wants more input (EAGAIN) or is fully flushed (EOF); both
    // count as success and give 0.
    int Drain()
    {
        int result = 0;
        while ((result = avcodec_receive_packet(Codec, Packet)) >= 0) {
            // The encoder counts in samples, but the muxer may have chosen another stream time
            // base when the header was written.
            av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
            Packet->stream_index = Stream->index;
            if ((result = av_interleaved_write_frame(Output, Packet)) < 0)
                return result;
        }
        return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
    }
};

// Mono has one plane, so data[0] serves packed and planar formats alike. Samples past count become
// zero; as float, 16384 becomes 0.5.
void FillFrame(AVFrame *frame, const int16_t *samples, int count)
{
    const auto format = AVSampleFormat(frame->format);
    for (int i = 0; i < frame->nb_samples; ++i) {
        const int16_t s = i < count ? samples[i] : 0;
        if (format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S16P)
            reinterpret_cast<int16_t *>(frame->data[0])[i] = s;
        else
            reinterpret_cast<float *>(frame->data[0])[i] = float(s) / 32768.0f;
    }
}

} // namespace

QString EncodeAudioFile(const QString &fileName, const std::vector<int16_t> &samples, int sampleRate,
                        const char *encoderName)
{
    TEncoding e;
    const QByteArray path = QFile::encodeName(fileName);
    int result = avformat_alloc_output_context2(&e.Output, nullptr, nullptr, path.constData());
    if (result < 0)
        return ErrorText(result);
    const AVCodec *encoder = avcodec_find_encoder_by_name(encoderName);
    if (!encoder)
        return QStringLiteral("no encoder %1").arg(QLatin1String(encoderName));
    e.Stream = avformat_new_stream(e.Output, nullptr);
    e.Codec = avcodec_alloc_context3(encoder);
    e.Codec->sample_rate = sampleRate;
    av_channel_layout_default(&e.Codec->ch_layout, 1);
    e.Codec->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    e.Codec->bit_rate = 64000;
    e.Codec->time_base = AVRational{1, sampleRate};
    // Must be set before avcodec_open2, which prepares the encoder's header data.
    if (e.Output->oformat->flags & AVFMT_GLOBALHEADER)
        e.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((result = avcodec_open2(e.Codec, encoder, nullptr)) < 0 ||
        (result = avcodec_parameters_from_context(e.Stream->codecpar, e.Codec)) < 0)
        return ErrorText(result);
    e.Stream->time_base = e.Codec->time_base;
    if ((result = avio_open(&e.Output->pb, path.constData(), AVIO_FLAG_WRITE)) < 0 ||
        (result = avformat_write_header(e.Output, nullptr)) < 0)
        return ErrorText(result);
    e.Frame = av_frame_alloc();
    e.Packet = av_packet_alloc();
    // A frame size of 0 means the encoder takes any length. With 1152, 2500 samples make three
    // frames, the last holding 196 real samples.
    const int frameSize = e.Codec->frame_size > 0 ? e.Codec->frame_size : 1024;
    for (size_t start = 0; start < samples.size(); start += size_t(frameSize)) {
        // The encoder may still hold the previous buffer, so each turn drops this reference and
        // gets a new one.
        av_frame_unref(e.Frame);
        const int count = int(std::min(samples.size() - start, size_t(frameSize)));
        // Encoders of a fixed frame size take the last frame padded with silence.
        e.Frame->nb_samples = (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? count : frameSize;
        e.Frame->format = e.Codec->sample_fmt;
        e.Frame->sample_rate = sampleRate;
        av_channel_layout_copy(&e.Frame->ch_layout, &e.Codec->ch_layout);
        if ((result = av_frame_get_buffer(e.Frame, 0)) < 0)
            return ErrorText(result);
        FillFrame(e.Frame, samples.data() + start, count);
        e.Frame->pts = int64_t(start);
        if ((result = avcodec_send_frame(e.Codec, e.Frame)) < 0 || (result = e.Drain()) < 0)
            return ErrorText(result);
    }
    // The null frame releases delayed packets, which must be written before the trailer.
    if ((result = avcodec_send_frame(e.Codec, nullptr)) < 0 || (result = e.Drain()) < 0 ||
        (result = av_write_trailer(e.Output)) < 0)
        return ErrorText(result);
    return {};
}
