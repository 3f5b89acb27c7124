// Writes the seed corpus of the Bible module fuzz target: small modules made by the module writer, plain and with
// Strong's numbers, footnotes, red letters and italics, in the byte and the UTF-16 text encodings.
#include "engine/bible/LX5BibleFormat.h"
#include "modulemaker/LXBibleModuleWriter.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Builds one small Bible description and writes it as three module files into the folder named on
// the command line. The plain variant leaves the feature flags as they are, the marked one
// switches them on, and the wide one is the marked one in UTF-16. The exit code is 0 when all
// three are written, 2 for wrong usage and 1 when the folder or a file fails.
TLXBibleModuleDescription SmallModule()
{
    TLXBibleModuleDescription d;
    d.Title = QStringLiteral("Seed Bible");
    d.ShortTitle = QStringLiteral("SEED");
    d.LongBooks = {QStringLiteral("Genesis"), QStringLiteral("Exodus")};
    d.ShortBooks = {QStringLiteral("Gen"), QStringLiteral("Exo")};
    // These two control characters, U+0002 and U+0003, stand directly before the five-digit
    // Strong's numbers in the texts below.
    const QChar h(2);
    const QChar g(3);
    const QString texts[] = {
        QStringLiteral("In the beginning God") + h + "00430 created the heaven and the earth.",
        QStringLiteral("+r/I love you-r/ said the [loving] Lord{Or, master}."),
        QStringLiteral("God's love") + g + "00026 is kind; love" + g + "05368 not hate.",
        QStringLiteral("And the eagles' wings, the Lord's house."),
    };
    int i = 0;
    // Two chapters of two verses use each text once: 1:1 takes texts[0], 1:2 texts[1], 2:1
    // texts[2] and 2:2 texts[3].
    for (uint8_t chapter = 1; chapter <= 2; ++chapter)
        for (uint8_t verse = 1; verse <= 2; ++verse)
            d.Verses.push_back({1, chapter, verse, texts[i++ % 4], true});
    d.Verses.push_back({2, 1, 1, texts[0], true});
    // The one verse with an empty text and a false last field, so the seeds also hold a verse
    // without text.
    d.Verses.push_back({2, 1, 2, QString(), false});
    return d;
}

bool Write(const QDir &folder, const QString &name, const TLXBibleModuleDescription &description)
{
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(WriteBibleModule(description)) >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself with any missing parents, and succeeds if it already exists.
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    TLXBibleModuleDescription plain = SmallModule();
    TLXBibleModuleDescription marked = SmallModule();
    marked.StrongsAvailable = marked.HasFootnotes = marked.HasItalics = marked.RedLetter = true;
    // Copied after the flags are set, so the UTF-16 variant has them too.
    TLXBibleModuleDescription wide = marked;
    wide.Encoding = LXBibleEncodingUTF16LE;
    wide.EncodeUTF8 = false;
    // The first failure stops the chain, so the files after it are not written.
    const bool written = Write(folder, QStringLiteral("plain.lx8bible"), plain) &&
                         Write(folder, QStringLiteral("marked.lx8bible"), marked) &&
                         Write(folder, QStringLiteral("utf16.lx8bible"), wide);
    return written ? 0 : 1;
}
