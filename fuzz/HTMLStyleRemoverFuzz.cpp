// libFuzzer target: the HTML style remover over arbitrary text, with options taken from the first two bytes.
#include "library/HTMLInputBounds.h"
#include "library/HTMLStyleRemover.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const auto options = THTMLCleanOptions::FromBits(static_cast<uint16_t>(data[0] | (data[1] << 8)));
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));
    BoundHTMLInput(bytes);
    RemoveHTMLStyles(QString::fromUtf8(bytes), options);
    return 0;
}
