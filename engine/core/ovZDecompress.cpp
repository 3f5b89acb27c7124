// zlib blocks of module files.
#include "engine/core/ovZDecompress.h"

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

// Ends the inflation; raises the zlib error for a negative result.
void EndInflate(z_stream &stream)
{
    const int code = inflateEnd(&stream);
    if (code < 0)
        throw EZDecompressionError(ZlibMessage(stream, code));
}

} // namespace

QByteArray ZDecompressBuffer(const void *inBuf, qsizetype inBytes, qsizetype expectedSize, const QString &context)
{
    inBytes = std::max<qsizetype>(inBytes, 0);
    const qsizetype limit = OutputBufferSize(inBytes, expectedSize);
    // zlib decodes symbol by symbol while less than 258 bytes of output room are left, and several times faster
    // with more: the slack lets a short block inflate all the way on the fast path. Output past limit still fails
    // as a stream that does not fit.
    QByteArray result(limit + FastInflateSlack, Qt::Uninitialized);

    z_stream stream{};
    stream.next_in = static_cast<Bytef *>(const_cast<void *>(inBuf));
    stream.avail_in = ClampToUInt(inBytes);
    stream.next_out = reinterpret_cast<Bytef *>(result.data());
    stream.avail_out = ClampToUInt(result.size());
    int code = inflateInit(&stream);
    if (code < 0)
        throw EZDecompressionError(ZlibMessage(stream, code));

    // The whole output fits the buffer, so Z_FINISH: zlib then keeps no 32 KB window copy of what it wrote.
    code = inflate(&stream, Z_FINISH);
    const bool pastLimit = qsizetype(stream.total_out) > limit;
    if (code < 0 && code != Z_BUF_ERROR && !pastLimit) {
        const QString message = ZlibMessage(stream, code);
        inflateEnd(&stream);
        throw EZDecompressionError(message);
    }
    if (code != Z_STREAM_END || pastLimit) {
        inflateEnd(&stream);
        QString message = QStringLiteral("Unexpected decompressed stream size");
        if (!context.isEmpty())
            message += QStringLiteral(": ") + context;
        throw EovZDecompressionErrorStreamSize(message);
    }
    const auto produced = static_cast<qsizetype>(stream.total_out);
    EndInflate(stream);
    result.truncate(produced);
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
