// Inflation and deflation of the zlib blocks that module files store; writers and readers share this code.
#pragma once

#include "platform/Exception.h"
#include "platform/LXErrorReport.h"

#include <QByteArray>
#include <QString>

// A block did not inflate to a complete stream within its expected size: the file is damaged.
LX_DECLARE_EXCEPTION(EovZDecompressionErrorStreamSize, EDamagedData);
// zlib rejected the data of a block: the file is damaged. The message is zlib's own (e.g. "incorrect header check"),
// then ": " and the context when one was given.
LX_DECLARE_EXCEPTION(EZDecompressionError, EDamagedData);
// zlib could not compress a buffer.
LX_DECLARE_EXCEPTION(EZCompressionError, Exception);

// Inflates one zlib stream (RFC 1950) in a single call into one buffer of expectedSize bytes; with
// expectedSize 0 the buffer is inBytes rounded up to a multiple of 256. A stream that ends early gives
// the shorter result. Raises EovZDecompressionErrorStreamSize ("Unexpected decompressed stream size") when the
// stream does not end within the buffer, and EZDecompressionError (zlib's message) when zlib rejects the data; both
// messages end with ": " and context when context is not empty.
QByteArray ZDecompressBuffer(const void *inBuf, qsizetype inBytes, qsizetype expectedSize, const QString &context = {});

// One zlib stream of the bytes, deflated at level 9.
QByteArray ZCompressBuffer(const void *inBuf, qsizetype inBytes);
