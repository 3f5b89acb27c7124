// zlib blocks of module files.
#include "engine/core/ovZDecompress.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// The most that deflate data can expand: 258 bytes per two bits, plus a margin for the last block.
// A damaged length field therefore never allocates more than the stream could ever fill.
constexpr qsizetype MaxInflateRatio = 1032;
constexpr qsizetype InflateMargin = 1024;
// The output room zlib's fast decoding loop needs (its longest match).
constexpr qsizetype FastInflateSlack = 258;

qsizetype OutputBufferSize(qsizetype inBytes, qsizetype expectedSize)
{
    if (expectedSize <= 0)
        return (inBytes + 255) / 256 * 256;
    if (inBytes >= (expectedSize - InflateMargin) / MaxInflateRatio)
        return expectedSize;
    return inBytes * MaxInflateRatio + InflateMargin;
}

uInt ClampToUInt(qsizetype size)
{
    return static_cast<uInt>(std::min<qsizetype>(size, std::numeric_limits<uInt>::max()));
}

QString ZlibMessage(const z_stream &stream, int code)
{
    return QString::fromLatin1(stream.msg != nullptr ? stream.msg : zError(code));
}

// The message, then ": " and the context (the file's name) when there is one.
QString WithContext(const QString &message, const QString &context)
{
    return context.isEmpty() ? message : message + QStringLiteral(": ") + context;
}

// One inflation state per thread, reset for each stream: setting a state up allocates several kilobytes, which
// costs as much as inflating a short verse.
class TThreadInflater
{
public:
    TThreadInflater(const TThreadInflater &) = delete;
    TThreadInflater &operator=(const TThreadInflater &) = delete;
    ~TThreadInflater()
    {
        if (FReady)
            inflateEnd(&FStream);
    }

    // The thread's state, reset; raises when zlib cannot set one up.
    static z_stream &Reset()
    {
        thread_local TThreadInflater inflater;
        return inflater.Prepared();
    }

private:
    TThreadInflater() = default;

    z_stream &Prepared()
    {
        if (FReady && inflateReset(&FStream) == Z_OK)
            return FStream;
        if (FReady)
            inflateEnd(&FStream);
        FReady = false;
        FStream = z_stream{};
        const int code = inflateInit(&FStream);
        if (code < 0)
            throw EZDecompressionError(ZlibMessage(FStream, code));
        FReady = true;
        return FStream;
    }

    z_stream FStream{};
    bool FReady = false;
};

// One libdeflate decompressor per thread, made on first use: it inflates a whole buffer in one call several times
// faster than zlib.
class TThreadDecompressor
{
public:
    TThreadDecompressor(const TThreadDecompressor &) = delete;
    TThreadDecompressor &operator=(const TThreadDecompressor &) = delete;
    ~TThreadDecompressor() { libdeflate_free_decompressor(FDecompressor); }

    // The thread's decompressor; null when none could be made.
    static libdeflate_decompressor *Get()
    {
        thread_local TThreadDecompressor decompressor;
        return decompressor.FDecompressor;
    }

private:
    TThreadDecompressor() : FDecompressor(libdeflate_alloc_decompressor()) {}

    libdeflate_decompressor *FDecompressor;
};

// Inflates a complete stream of at most limit bytes into result; false when the stream is not one, which zlib then
// reads again to tell why.
bool QuickInflate(const void *inBuf, qsizetype inBytes, qsizetype limit, QByteArray &result)
{
    libdeflate_decompressor *decompressor = TThreadDecompressor::Get();
    if (decompressor == nullptr)
        return false;
    result = QByteArray(limit, Qt::Uninitialized);
    size_t written = 0;
    if (libdeflate_zlib_decompress(decompressor, inBuf, size_t(inBytes), result.data(), size_t(limit), &written) !=
        LIBDEFLATE_SUCCESS)
        return false;
    result.truncate(qsizetype(written));
    return true;
}

} // namespace

QByteArray ZDecompressBuffer(const void *inBuf, qsizetype inBytes, qsizetype expectedSize, const QString &context)
{
    inBytes = std::max<qsizetype>(inBytes, 0);
    const qsizetype limit = OutputBufferSize(inBytes, expectedSize);
    QByteArray quick;
    if (QuickInflate(inBuf, inBytes, limit, quick))
        return quick;
    // zlib decodes symbol by symbol while less than 258 bytes of output room are left, and several times faster
    // with more: the slack lets a short block inflate all the way on the fast path. Output past limit still fails
    // as a stream that does not fit.
    QByteArray result(limit + FastInflateSlack, Qt::Uninitialized);

    z_stream &stream = TThreadInflater::Reset();
    stream.next_in = static_cast<Bytef *>(const_cast<void *>(inBuf));
    stream.avail_in = ClampToUInt(inBytes);
    stream.next_out = reinterpret_cast<Bytef *>(result.data());
    stream.avail_out = ClampToUInt(result.size());

    // The whole output fits the buffer, so Z_FINISH: zlib then keeps no 32 KB window copy of what it wrote.
    const int code = inflate(&stream, Z_FINISH);
    const bool pastLimit = qsizetype(stream.total_out) > limit;
    if (code < 0 && code != Z_BUF_ERROR && !pastLimit)
        throw EZDecompressionError(WithContext(ZlibMessage(stream, code), context));
    if (code != Z_STREAM_END || pastLimit)
        throw EovZDecompressionErrorStreamSize(
            WithContext(QStringLiteral("Unexpected decompressed stream size"), context));
    result.truncate(static_cast<qsizetype>(stream.total_out));
    return result;
}

QByteArray ZCompressBuffer(const void *inBuf, qsizetype inBytes)
{
    inBytes = std::max<qsizetype>(inBytes, 0);
    if (static_cast<uint64_t>(inBytes) > std::numeric_limits<uLong>::max() / 2)
        throw EZCompressionError(QStringLiteral("The data is too large to compress."));
    uLongf outBytes = compressBound(static_cast<uLong>(inBytes));
    QByteArray result(static_cast<qsizetype>(outBytes), Qt::Uninitialized);
    const int code = compress2(reinterpret_cast<Bytef *>(result.data()), &outBytes, static_cast<const Bytef *>(inBuf),
                               static_cast<uLong>(inBytes), Z_BEST_COMPRESSION);
    if (code != Z_OK)
        throw EZCompressionError(QString::fromLatin1(zError(code)));
    result.truncate(static_cast<qsizetype>(outBytes));
    return result;
}
