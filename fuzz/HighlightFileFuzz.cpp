// libFuzzer target: the highlighting file reader over arbitrary bytes; a file it accepts, saved again, must load.
#include "fuzz/FuzzSupport.h"
#include "platform/Exception.h"
#include "render/text/BibleHighlighter.h"

#include <QFile>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString path = WriteFuzzInput(QStringLiteral("input.lx6hilite"), Data, Size);
    if (path.isEmpty())
        return 0;
    TBibleHighlighter highlighter(QStringLiteral("fuzz"));
    highlighter.SetFileName(path);
    try {
        highlighter.LoadFromFile();
    } catch (const Exception &) {
        return 0;
    }
    // Saved under another name and read back: the same bytes again.
    const QByteArray image = highlighter.FileImage();
    highlighter.CloseFile();
    const QString again =
        WriteFuzzInput(QStringLiteral("again.lx6hilite"), reinterpret_cast<const uint8_t *>(image.constData()),
                       static_cast<size_t>(image.size()));
    TBibleHighlighter reader(QStringLiteral("reader"));
    reader.SetFileName(again);
    try {
        reader.LoadFromFile();
    } catch (const Exception &) {
        __builtin_trap();
    }
    if (reader.FileImage() != image)
        __builtin_trap();
    return 0;
}
