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
    // One pair of highlighters for the run: making one compiles its word-id pattern.
    static TBibleHighlighter highlighter(QStringLiteral("fuzz"));
    static TBibleHighlighter reader(QStringLiteral("reader"));
    highlighter.SetFileName(path);
    try {
        highlighter.LoadFromFile();
    } catch (const Exception &) {
        highlighter.CloseFile();
        return 0;
    }
    // Saved under another name and read back: the same bytes again.
    const QByteArray image = highlighter.FileImage();
    highlighter.CloseFile();
    const QString again =
        WriteFuzzInput(QStringLiteral("again.lx6hilite"), reinterpret_cast<const uint8_t *>(image.constData()),
                       static_cast<size_t>(image.size()));
    reader.SetFileName(again);
    try {
        reader.LoadFromFile();
    } catch (const Exception &) {
        __builtin_trap();
    }
    reader.CloseFile();
    if (reader.FileImage() != image)
        __builtin_trap();
    return 0;
}
