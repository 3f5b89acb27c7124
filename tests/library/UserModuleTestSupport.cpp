// What the user-module tests share.
#include "tests/library/UserModuleTestSupport.h"

#include "engine/bible/LX5Bible.h"
#include "library/ModuleBuildProcs.h"

#include <QFile>

#include <gtest/gtest.h>

// Builds the fixtures for the user-module tests and checks an edited module against its stored
// bytes and against a fresh build. The fixtures, the fresh build and the header checks share one
// hash start value, so their hashes can be compared. The byte readers go to the file itself
// instead of an open module, so they show what a save really stored. The content and index checks
// read through the module's own methods. The progress window registers itself in a global pointer
// for as long as it lives.
TLibraryFixture UserBookFixture(const TLXBuildEntryList &entries)
{
    TLibraryFixture fixture;
    fixture.Entries = entries;
    fixture.Title = QStringLiteral("My Notes");
    fixture.ShortTitle = QStringLiteral("NOTES");
    fixture.InternalID = QStringLiteral("USERMOD");
    fixture.Seed = LXModuleHashStartUserModule;
    return fixture;
}

TLibraryFixture UserCommentaryFixture(const TLXBuildEntryList &entries)
{
    // The hash seed and internal ID carry over from the book fixture; only the kind and the two
    // titles differ.
    TLibraryFixture fixture = UserBookFixture(entries);
    fixture.IsCommentary = true;
    fixture.Title = QStringLiteral("My Commentary");
    fixture.ShortTitle = QStringLiteral("MYCMT");
    return fixture;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

TLXResourceInfo StoredHeader(const QString &path)
{
    const QByteArray bytes = FileBytes(path);
    // A file too short for a header gives an empty header instead of a read past the end of the
    // buffer.
    if (bytes.size() < LXResourceHeader::Size)
        return {};
    return TLXResourceInfo::Read(reinterpret_cast<const uint8_t *>(bytes.constData()));
}

std::vector<QByteArray> StoredTextBlocks(const QString &path)
{
    const QByteArray bytes = FileBytes(path);
    const TLXResourceInfo header = StoredHeader(path);
    // From version 8 on the entry count is taken from the 32-bit field, before that from the word
    // field.
    const bool use32Bit = header.MinLXVersion() >= 8;
    const int32_t count = use32Bit ? header.NumberOfEntriesInt() : header.NumberOfEntriesWord();
    std::vector<QByteArray> blocks;
    const auto *directory =
        reinterpret_cast<const uint8_t *>(bytes.constData()) + header.Offset(LXResourceHeader::OffsetEntryDataArray);
    for (int32_t entry = 0; entry < count; ++entry) {
        const TCompressedStringData record =
            TCompressedStringData::Read(directory + static_cast<ptrdiff_t>(entry) * TCompressedStringData::Size);
        // Offset 0 marks an entry without text. Otherwise the uncompressed length is appended as
        // digits, so a change to that number shows up too: a 40-byte block recorded as 100 long
        // gives 43 bytes.
        blocks.push_back(record.Offset == 0 ? QByteArray()
                                            : bytes.mid(record.Offset, record.CompressedLength) +
                                                  QByteArray::number(record.UncompressedLength));
    }
    return blocks;
}

std::vector<TEntryContent> BookContent(const TLXDictionaryModule &module)
{
    std::vector<TEntryContent> content;
    for (int32_t entry = 0; entry < module.EntryCount(); ++entry) {
        // The qualified call runs this class's own GetEntryText even if a derived module overrides
        // it.
        if (!module.IsCommentary())
            content.push_back({module.EntryTitles().at(entry), module.TLXDictionaryModule::GetEntryText(entry)});
        else if (module.GetEntryUncompressedLength(entry) > 0)
            content.push_back({QString::number(entry + 1), module.TLXDictionaryModule::GetEntryText(entry)});
    }
    return content;
}

void ExpectIndexesLikeFreshBuild(const TLXDictionaryModule &module, const TLXBibleModule &bible)
{
    TLXBuildEntryList entries;
    for (int32_t entry = 0; entry < module.EntryCount(); ++entry) {
        const QString text = module.TLXDictionaryModule::GetEntryText(entry);
        if (module.IsCommentary() && text.isEmpty())
            continue;
        const QString title =
            module.IsCommentary() ? CommentaryVerseTitle(bible, entry + 1) : module.EntryTitles().at(entry);
        entries.push_back({title, text.isEmpty() ? std::nullopt : std::optional<QStringList>(QStringList{text})});
    }
    QByteArray image;
    // The module's own titles, ID and minimum version go into the build, so that differences come
    // from the indexes and not from the settings.
    BuildResourceModule(nullptr, {}, module.IsCommentary(), entries, module.Title(), module.ShortTitle(),
                        module.InternalID(), QString(), false, LXModuleHashStartUserModule, image, bible, nullptr,
                        module.MinLXVersion(), false, false);
    TTestFolder folder;
    const TLXDictionaryModule fresh(folder.write(QStringLiteral("fresh.lx5book"), image), false);

    const TLXResourceWordListPtr words = module.IndexedWordList();
    const TLXResourceWordListPtr freshWords = fresh.IndexedWordList();
    ASSERT_TRUE(words && freshWords);
    EXPECT_EQ(*words, *freshWords);
    // Word numbers only mean the same word in both modules when the lists are equal, so the entry
    // lists are compared only then.
    if (*words == *freshWords) {
        for (qsizetype word = 0; word < words->size(); ++word)
            EXPECT_EQ(module.WordEntries(word), fresh.WordEntries(word)) << words->at(word).toStdString();
    }
    for (int32_t verse = 0; verse < LXResourceVerseIndexCount; ++verse)
        EXPECT_EQ(module.GetVerseLinks(verse), fresh.GetVerseLinks(verse)) << "verse " << verse + 1;
    EXPECT_EQ(module.Info().HasVerseIndexes(), fresh.Info().HasVerseIndexes());
    if (module.IsCommentary()) {
        EXPECT_EQ(module.EntryTitles(), fresh.EntryTitles());
    }
}

void ExpectSoundUserModule(const TLXDictionaryModule &module, bool entriesRewritten)
{
    EXPECT_EQ(module.ModuleBuildType(), TModuleBuildType::mbtUserModule);
    EXPECT_EQ(module.ComputeHeaderHash(LXModuleHashStartUserModule), module.StoredHeaderHash());
    // The header in the file is hashed as well as the one in memory, which catches a header that
    // was updated but not written.
    EXPECT_EQ(StoredHeader(module.FileName()).ComputeHash(LXModuleHashStartUserModule),
              StoredHeader(module.FileName()).ModuleHash());
    EXPECT_FALSE(module.HasStemmedHashes());
    EXPECT_EQ(module.Info().Offset(LXResourceHeader::OffsetStemmedHashes), 0u);
    EXPECT_TRUE(module.BackupFile().isEmpty());
    if (entriesRewritten) {
        EXPECT_TRUE(module.AuthorDetail().startsWith(QStringLiteral("User module last edited ")))
            << module.AuthorDetail().toStdString();
    }
}

TRecordingProgressWindow::TRecordingProgressWindow()
{
    BuildProgressWindow = this;
}

TRecordingProgressWindow::~TRecordingProgressWindow()
{
    // The pointer is reset to null, not to an earlier window, so the lifetimes of two such windows
    // must not overlap.
    BuildProgressWindow = nullptr;
}
