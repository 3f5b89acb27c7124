// Damaged library module files: every bad offset, count or length raises EModuleLoadError naming the file, and no
// read goes outside the mapping (the sanitizer build runs these too).
#include "engine/bible/LX5BibleFormat.h"
#include "library/LXDictionaryModule.h"
#include "tests/support/LibraryFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One broken file image. Name identifies the damage in failure messages, and VerseIndexDamage also
// selects its cases by the word "verse" in it, so renaming a case can change which tests run it.
struct TDamaged
{
    QString Name;
    QByteArray Image;
};

// Opens the file and reads every entry, title, word, word run and verse link; returns the load error's message, or
// a note when something else (or nothing) was raised.
QString LoadErrorOf(const QString &file)
{
    // Handlers are tried in order, so a load error returns its own message before the general
    // handler is considered. The two fixed notes for the other outcomes are compared literally by
    // the tests below.
    try {
        const TLXDictionaryModule module(file, false);
        // The loops stay within the counts the module itself reports, so an exception raised here
        // stems from the file's data and not from a bad index passed by the test.
        for (int32_t i = 0; i < module.EntryCount(); ++i)
            module.GetEntryText(i);
        // The list may be null, which the loop condition tests before it asks for the size.
        const auto words = module.IndexedWordList();
        for (qsizetype i = 0; words && i < words->size(); ++i)
            module.WordEntries(i);
        // Verses are asked for by zero-based index, and all of them are tried whether or not the
        // file has a verse index.
        for (int32_t v = 0; v < BibleVerseCount; ++v)
            module.GetVerseLinks(v);
    } catch (const EModuleLoadError &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return u"other exception: "_qs + QString::fromUtf8(e.what());
    }
    return u"no exception"_qs;
}

// Holds one good image and derives damaged copies from it. No method changes FImage, so a single
// object serves for any number of damages; a second patch is made by wrapping the first result in
// a new TImage.
class TImage
{
public:
    explicit TImage(const QByteArray &image) : FImage(image) {}

    TLXResourceInfo Header() const
    {
        // Reads from the first byte without a length check, so the image must hold at least a
        // whole header.
        return TLXResourceInfo::Read(reinterpret_cast<const uint8_t *>(FImage.constData()));
    }
    uint32_t Size() const { return static_cast<uint32_t>(FImage.size()); }
    // Cuts without stamping the header again. The checksum is made from the header alone, so a cut
    // behind the header leaves it valid and the file has to be refused for its missing data.
    QByteArray Truncated(uint32_t length) const { return FImage.left(length); }
    // A copy with 32 bits at offset replaced, the header checksum made valid again.
    QByteArray Patched32(uint32_t offset, uint32_t value) const
    {
        // The four bytes at offset must lie inside the image; nothing checks this. Writing through
        // data() detaches the copy, so FImage keeps its bytes.
        QByteArray copy = FImage;
        WriteLE32(reinterpret_cast<uint8_t *>(copy.data()) + offset, value);
        return Rehashed(copy);
    }
    QByteArray Patched16(uint32_t offset, uint16_t value) const
    {
        QByteArray copy = FImage;
        WriteLE16(reinterpret_cast<uint8_t *>(copy.data()) + offset, value);
        return Rehashed(copy);
    }
    static QByteArray Rehashed(QByteArray image)
    {
        // Parses the header, computes its hash anew and writes it back over the first
        // LXResourceHeader::Size bytes. Without this step a patched header field would be refused
        // for its hash, and the check of the field itself would never be reached.
        TLXResourceInfo header = TLXResourceInfo::Read(reinterpret_cast<const uint8_t *>(image.constData()));
        header.StampHash(LXModuleHashStartOfficial);
        image.replace(0, LXResourceHeader::Size, header.ToBytes());
        return image;
    }

private:
    QByteArray FImage;
};

// Every damage of offsets, counts and lengths we know how to make in a file built by the builder.
std::vector<TDamaged> DamagedImages(const QByteArray &good)
{
    const TImage image(good);
    const TLXResourceInfo header = image.Header();
    // From version 8 on a word or verse record is a 32-bit offset with a 32-bit count, eight
    // bytes; before that the count has 16 bits and the record six bytes. This decides the width of
    // the patches below and the step of the verse record search.
    const bool wide = header.MinLXVersion() >= 8;
    const int recordSize = wide ? 8 : 6;
    const uint32_t size = image.Size();
    std::vector<TDamaged> damaged;
    auto add = [&](const QString &name, const QByteArray &bytes) { damaged.push_back({name, bytes}); };

    // Truncated at the start of each block and just before the end.
    std::vector<std::pair<QString, uint32_t>> starts = {
        {u"header"_qs, 1},
        {u"header end"_qs, LXResourceHeader::Size - 1},
        {u"directory"_qs, header.Offset(LXResourceHeader::OffsetEntryDataArray)},
        {u"author"_qs, header.Block(LXResourceHeader::CSLAuthorDetail).Offset},
        {u"titles"_qs, header.Block(LXResourceHeader::CSLEntryTitlesList).Offset},
        {u"word list"_qs, header.Block(LXResourceHeader::CSLWordList).Offset},
        {u"word index"_qs, header.Offset(LXResourceHeader::OffsetWordListIndexData)},
        {u"last byte"_qs, size - 1},
    };
    // The first directory record tells where the first entry's text begins, which no header field
    // states directly.
    const uint32_t firstText = TCompressedStringData::Read(reinterpret_cast<const uint8_t *>(good.constData()) +
                                                           header.Offset(LXResourceHeader::OffsetEntryDataArray))
                                   .Offset;
    starts.push_back({u"first entry text"_qs, firstText});
    if (header.HasVerseIndexes())
        starts.push_back({u"verse index"_qs, header.Offset(LXResourceHeader::OffsetVerseIndexData)});
    if (header.Offset(LXResourceHeader::OffsetStemmedHashes) != 0)
        starts.push_back({u"stemmed hashes"_qs, header.Offset(LXResourceHeader::OffsetStemmedHashes)});
    // A cut at 0 would repeat the empty file added below, and a cut at or past size would leave
    // the image whole and so loadable.
    for (const auto &[name, at] : starts)
        if (at > 0 && at < size)
            add(u"truncated at "_qs + name, image.Truncated(at));
    add(u"empty"_qs, QByteArray());

    // Array offsets past the end, and offsets whose sum with a length wraps around 32 bits.
    for (const auto &[name, field] : {std::pair{u"directory"_qs, LXResourceHeader::OffsetEntryDataArray},
                                      std::pair{u"word index"_qs, LXResourceHeader::OffsetWordListIndexData},
                                      std::pair{u"verse index"_qs, LXResourceHeader::OffsetVerseIndexData},
                                      std::pair{u"stemmed hashes"_qs, LXResourceHeader::OffsetStemmedHashes}}) {
        // A block that the file does not have is left out, since a changed offset is only sure to
        // matter where the block is in use.
        if (field == LXResourceHeader::OffsetVerseIndexData && !header.HasVerseIndexes())
            continue;
        if (field == LXResourceHeader::OffsetStemmedHashes && header.Offset(field) == 0)
            continue;
        // An offset equal to size points just behind the last byte, the smallest offset at which
        // nothing can be read.
        add(name + u" at the end"_qs, image.Patched32(field, size));
        // Added to a length of 16 or more this passes 32 bits: 0xFFFFFFF0 + 0x10 is 0, so a check
        // on a 32-bit sum would see a small end position.
        add(name + u" wrapping"_qs, image.Patched32(field, 0xFFFFFFF0u));
    }
    for (const auto &[name, field] : {std::pair{u"author"_qs, LXResourceHeader::CSLAuthorDetail},
                                      std::pair{u"titles"_qs, LXResourceHeader::CSLEntryTitlesList},
                                      std::pair{u"word list"_qs, LXResourceHeader::CSLWordList}}) {
        add(name + u" block at the end"_qs, image.Patched32(field, size));
        // A block's compressed length stands four bytes after its offset. A length of the whole
        // file fits only from offset 0, so from the block's real offset it runs past the end.
        add(name + u" block length past the end"_qs, image.Patched32(field + 4, size));
        // Offset + length wraps to a small number inside the file.
        QByteArray wrapping = image.Patched32(field, 0xFFFFFF00u);
        // In 32 bits 0xFFFFFF00 + 0x200 gives 0x100, so the block seems to end at byte 256
        // although it starts far outside the file.
        add(name + u" block wrapping"_qs, TImage(wrapping).Patched32(field + 4, 0x200));
    }

    // Counts past the end.
    add(u"word count"_qs, image.Patched32(LXResourceHeader::NumberOfWords, 0xFFFFFFFFu));
    // One word too many is the closest miss, which a mere limit on the size of the count would let
    // through.
    add(u"word count one more"_qs, image.Patched32(LXResourceHeader::NumberOfWords, header.NumberOfWords() + 1));
    if (wide) {
        // The largest positive signed value tests the multiplication by the record size, which no
        // longer fits 32 bits; 0xFFFFFFFF in the next case reads as -1 when signed and would slip
        // under an upper limit.
        add(u"entry count"_qs, image.Patched32(LXResourceHeader::NumberOfEntriesInt, 0x7FFFFFFF));
        add(u"negative entry count"_qs, image.Patched32(LXResourceHeader::NumberOfEntriesInt, 0xFFFFFFFFu));
    } else {
        // The older layout keeps the entry count in 16 bits in a field of its own, so 65535 is the
        // largest count that can be written there.
        add(u"entry count"_qs, image.Patched16(LXResourceHeader::NumberOfEntriesWord, 0xFFFF));
    }
    const uint32_t firstWordRecord = header.Offset(LXResourceHeader::OffsetWordListIndexData);
    add(u"word run offset at the end"_qs, image.Patched32(firstWordRecord, size));
    // Two more bytes bring this offset to 0 in 32 bits, so even a very short run wraps.
    add(u"word run offset wrapping"_qs, image.Patched32(firstWordRecord, 0xFFFFFFFEu));
    if (wide) {
        add(u"word run count"_qs, image.Patched32(firstWordRecord + 4, 0x7FFFFFFF));
        // As a signed number this is -5, which an upper limit alone would accept.
        add(u"negative word run count"_qs, image.Patched32(firstWordRecord + 4, 0xFFFFFFFBu));
    } else {
        add(u"word run count"_qs, image.Patched16(firstWordRecord + 4, 0xFFFF));
    }
    const uint32_t directory = header.Offset(LXResourceHeader::OffsetEntryDataArray);
    // A directory record begins with the text's offset, followed by its length four bytes later.
    // The three cases put the start outside, the end outside, and the sum of both beyond 32 bits:
    // 0xFFFFFFF0 + 0x20 gives 0x10.
    add(u"entry text at the end"_qs, image.Patched32(directory, size));
    add(u"entry text length"_qs, image.Patched32(directory + 4, size));
    add(u"entry text wrapping"_qs, TImage(image.Patched32(directory, 0xFFFFFFF0u)).Patched32(directory + 4, 0x20));
    if (header.HasVerseIndexes()) {
        const uint32_t verses = header.Offset(LXResourceHeader::OffsetVerseIndexData);
        // The first verse with a run.
        uint32_t record = verses;
        // Verses without links have a zero offset, so patching the first record blindly could hit
        // a verse without a run. The search has no end condition of its own and needs at least one
        // verse with links, which SmallBook supplies through its Genesis 1:1 reference.
        while (ReadLE32(reinterpret_cast<const uint8_t *>(good.constData()) + record) == 0)
            record += static_cast<uint32_t>(recordSize);
        // Only a single byte of the file remains at this offset.
        add(u"verse run offset"_qs, image.Patched32(record, size - 1));
        // A run near the end whose count carries it past the end.
        const QByteArray nearEnd = image.Patched32(record, size - 100);
        add(u"verse run count"_qs,
            wide ? TImage(nearEnd).Patched32(record + 4, 0x40000000) : TImage(nearEnd).Patched16(record + 4, 0xFFFF));
    }
    // The titles block read as the word list: a book with more titles than entries.
    QByteArray moreTitles = image.Patched32(LXResourceHeader::CSLEntryTitlesList, 0);
    add(u"no titles"_qs, moreTitles);
    return damaged;
}

// Three entries; with withVerses one refers to Genesis 1:1, which adds the 31,102-record verse index.
TLibraryFixture SmallBook(int version, bool stems, bool withVerses = true)
{
    // IsCommentary is left alone, so this is a book whose entries are found by title. The number
    // in the vrl tag is a verse number counted from 1, so <vrl:1> ends up in record 0 of the verse
    // index.
    TLibraryFixture f;
    f.MinMajorVersion = version;
    f.WriteStemmedHashes = stems;
    f.Entries = {
        FixtureEntry(u"Grace"_qs, {u"Unmerited favour."_qs}), FixtureEntry(u"Faith"_qs, {u"Trust."_qs}),
        FixtureEntry(u"Hope"_qs, {withVerses ? u"Expectation, with <vrl:1>Gen 1:1</vrl>."_qs : u"Expectation."_qs})};
    return f;
}

} // namespace

TEST(DamagedModules, EveryBadOffsetCountAndLengthIsALoadError)
{
    TTestFolder folder;
    for (const int version : {5, 8}) {
        for (const bool stems : {false, true}) {
            // Passing !stems for the verses gives each version one file with stemmed hashes and no
            // verse index and one the other way round. Four files thus cover both optional blocks,
            // and DamagedImages leaves out the cases for the block that is absent.
            const QByteArray good = BuildLibraryFixture(SmallBook(version, stems, !stems));
            const QString goodFile = folder.write(u"good.lx5book"_qs, good);
            // The undamaged file has to load first; otherwise an error from a damaged copy would
            // prove nothing about the damage.
            ASSERT_EQ(LoadErrorOf(goodFile), u"no exception"_qs);
            const std::vector<TDamaged> damaged = DamagedImages(good);
            // Guards against a builder that silently produces few or no cases, with which the loop
            // below would pass unchecked.
            EXPECT_GT(damaged.size(), 30u);
            int n = 0;
            for (const TDamaged &d : damaged) {
                const QString file = folder.write(u"damaged%1.lx5book"_qs.arg(n++), d.Image);
                const QString error = LoadErrorOf(file);
                // The two header messages do not name the file, so they are accepted by their
                // wording. Every other error has to contain the path, and each case has a file
                // name of its own.
                EXPECT_TRUE(error.contains(file) || error.startsWith(u"Invalid resource module file header"_qs) ||
                            error == u"Module file has invalid or corrupt hash."_qs)
                    << "version " << version << ", " << qPrintable(d.Name) << ": " << qPrintable(error);
                // The text of a foreign exception could happen to contain the path and satisfy the
                // check above; this one refuses it.
                EXPECT_FALSE(error.startsWith(u"no exception"_qs) || error.startsWith(u"other exception"_qs))
                    << qPrintable(d.Name);
            }
        }
    }
}

// A word list whose length is not the header's word count is reported as such, with the file.
TEST(DamagedModules, AWordListOfAnotherLengthIsNamed)
{
    TTestFolder folder;
    const QByteArray good = BuildLibraryFixture(SmallBook(5, false));
    const TImage image(good);
    const TLXResourceInfo header = image.Header();
    const uint32_t words = header.NumberOfWords();
    // With more than three words in the index, the three titles are sure to be a list of the wrong
    // length.
    ASSERT_GT(words, 3u);
    // The titles block (three titles) read as the word list, and a header that counts one word less.
    const TCompressedStringData titles = header.Block(LXResourceHeader::CSLEntryTitlesList);
    const uint32_t list = LXResourceHeader::CSLWordList;
    const QByteArray titlesAsWords =
        TImage(TImage(image.Patched32(list, titles.Offset)).Patched32(list + 4, titles.CompressedLength))
            .Patched32(list + 8, titles.UncompressedLength);
    const std::pair<QByteArray, QString> cases[] = {
        {titlesAsWords, u"The word list holds 3 words where the header counts %1."_qs.arg(words)},
        {image.Patched32(LXResourceHeader::NumberOfWords, words - 1),
         u"The word list holds %1 words where the header counts %2."_qs.arg(words).arg(words - 1)},
    };
    int n = 0;
    for (const auto &[bytes, start] : cases) {
        const QString file = folder.write(u"words%1.lx5book"_qs.arg(n++), bytes);
        const QString error = LoadErrorOf(file);
        // Start and end are compared separately, which leaves the wording between them free.
        EXPECT_TRUE(error.startsWith(start)) << qPrintable(error);
        EXPECT_TRUE(error.endsWith(u"This module file is corrupt: "_qs + file)) << qPrintable(error);
    }
}

// The edits are made on the raw bytes and not through TImage, so no new checksum is stamped. The
// last three cases need that; in the first four the header id is reported although the checksum
// was left as it was.
TEST(DamagedModules, HeaderIdAndChecksum)
{
    TTestFolder folder;
    const QByteArray good = BuildLibraryFixture(SmallBook(5, false));
    struct TCase
    {
        const char *Name;
        std::function<void(QByteArray &)> Damage;
        QString Message;
    };
    // The id is stored with its length in byte 504 and its letters from byte 505 on, so byte 507
    // is the digit of "LX5RSC" and bytes 508 to 510 are "RSC". A length of 5 makes the message
    // show "LX5RS". The flips by exclusive or change the byte whatever value it had.
    const TCase cases[] = {
        {"version 4", [](QByteArray &b) { b[507] = '4'; }, u"Invalid resource module file header (LX4RSC)."_qs},
        {"length byte 5", [](QByteArray &b) { b[504] = 5; }, u"Invalid resource module file header (LX5RS)."_qs},
        {"length byte 7", [](QByteArray &b) { b[504] = 7; }, u"Invalid resource module file header (LX5RSC)."_qs},
        {"Bible id", [](QByteArray &b) { b.replace(508, 3, "BIB"); },
         u"Invalid resource module file header (LX5BIB)."_qs},
        {"notice letter", [](QByteArray &b) { b[3] = static_cast<char>(b[3] ^ 1); },
         u"Module file has invalid or corrupt hash."_qs},
        {"stored hash", [](QByteArray &b) { b[514] = static_cast<char>(b[514] ^ 0x40); },
         u"Module file has invalid or corrupt hash."_qs},
        {"reserved byte", [](QByteArray &b) { b[400] = 1; }, u"Module file has invalid or corrupt hash."_qs},
    };
    for (const TCase &c : cases) {
        QByteArray image = good;
        c.Damage(image);
        EXPECT_EQ(LoadErrorOf(folder.write(u"header.lx5book"_qs, image)), c.Message) << c.Name;
    }
}

TEST(DamagedModules, VerseIndexDamage)
{
    TTestFolder folder;
    for (const int version : {5, 8}) {
        const QByteArray good = BuildLibraryFixture(SmallBook(version, false));
        // Without a verse index DamagedImages would skip the very cases this test selects.
        ASSERT_TRUE(TImage(good).Header().HasVerseIndexes());
        int n = 0;
        for (const TDamaged &d : DamagedImages(good)) {
            if (!d.Name.contains(u"verse"_qs))
                continue;
            ++n;
            // One name can serve for all cases because LoadErrorOf destroys its module before it
            // returns.
            const QString file = folder.write(u"verses.lx5book"_qs, d.Image);
            // Stricter than the general test: damage to the verse index has to name the file, and
            // the header messages are not accepted.
            EXPECT_TRUE(LoadErrorOf(file).contains(file)) << qPrintable(d.Name);
        }
        // The five are the cut at the index, its offset at the end, its offset wrapping, the run
        // offset and the run count. A new case with "verse" in its name changes this number.
        EXPECT_EQ(n, 5);
    }
}

TEST(DamagedModules, FilesInTheTestData)
{
    const QDir data(TestDataFolder() + u"/library"_qs);
    const QStringList files = data.entryList({u"damaged-*"_qs}, QDir::Files, QDir::Name);
    // A missing or empty folder gives an empty list, with which the loops below would check
    // nothing.
    ASSERT_GE(files.size(), 20) << qPrintable(data.path());
    for (const QString &name : files) {
        const QString error = LoadErrorOf(data.filePath(name));
        // Any load error will do for these files, whatever its wording, since the kind of damage
        // is not known from the name alone.
        EXPECT_FALSE(error.startsWith(u"no exception"_qs) || error.startsWith(u"other exception"_qs))
            << qPrintable(name) << ": " << qPrintable(error);
    }
    for (const QString &name : data.entryList({u"good-*"_qs}, QDir::Files))
        EXPECT_EQ(LoadErrorOf(data.filePath(name)), u"no exception"_qs) << qPrintable(name);
}
