// Tests of the registry store: typed values through the file, key rules, atomic saves, damaged files, threads.
#include "platform/LXRegistryStore.h"

#include "platform/LXAtomicFile.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Checks TLXRegistryStore, a tree of keys with typed values kept in one text file. The tests open
// it on a file in the fixture's own folder, change it in memory, and then look at the file or at a
// store opened anew. Changes reach the file through Flush or when the last shared pointer goes, so
// a test that wants to read from disk first lets its store go out of scope. The damaged-file cases
// reuse the fixture with a table of file contents, and the last test runs several reading threads
// beside one writer.
class RegistryStoreTest : public ::testing::Test
{
protected:
    std::shared_ptr<TLXRegistryStore> OpenStore(bool readOnly = false) const
    {
        return TLXRegistryStore::Open(FileName, readOnly);
    }

    TTestFolder Folder;
    // Members are initialised in the order of their declaration, so Folder has to stay above this
    // one.
    QString FileName = Folder.file(QStringLiteral("registry.ini"));
};

TEST_F(RegistryStoreTest, TypedValuesSurviveSaveAndReload)
{
    // A high surrogate without its partner is not valid UTF-16, and a plain conversion to UTF-8
    // would replace it; the store has to bring it back unchanged.
    const QString lone = QString(QChar(char16_t(0xD800))) + u'x';
    // Many of these names and texts contain what the file uses as syntax: equals signs, brackets,
    // backslashes, number signs and line ends. The blank at the end of a text must survive too,
    // and an empty name is a value like the others. The vector keeps the order of writing, which
    // is compared further down.
    const std::vector<std::pair<QString, TLXRegValue>> values = {
        {QStringLiteral("Plain"), TLXRegValue::FromString(QStringLiteral("Lectrix User Modules"))},
        {QStringLiteral("Empty"), TLXRegValue::FromString(QString())},
        {QString(), TLXRegValue::FromString(QStringLiteral("the key's own value"))},
        {QStringLiteral("a=b [c] \\d;#"), TLXRegValue::FromString(QStringLiteral("x=y\\z [q]\r\n\tend "))},
        {QStringLiteral("Unicode"),
         TLXRegValue::FromString(QStringLiteral("Ἐν ἀρχῇ 🕊 בְּרֵאשִׁית"))},
        {QStringLiteral("Lone surrogate"), TLXRegValue::FromString(lone)},
        {QStringLiteral("Control"), TLXRegValue::FromString(QString(QChar(0)) + QChar(0x7F) + QChar(0x1F))},
        {QStringLiteral("Min"), TLXRegValue::FromInteger(INT32_MIN)},
        {QStringLiteral("Max"), TLXRegValue::FromInteger(INT32_MAX)},
        {QStringLiteral("Zero"), TLXRegValue::FromInteger(0)},
        {QStringLiteral("Bytes"), TLXRegValue::FromBinary(QByteArray("\x00\xff\n=\\", 5))},
        {QStringLiteral("No bytes"), TLXRegValue::FromBinary(QByteArray())},
    };
    {
        // The block ends this store's life before the next OpenStore. While it lived, opening the
        // same file would return the same object, and nothing would be read back from disk.
        auto store = OpenStore();
        for (const auto &[name, value] : values)
            store->SetValue(QStringLiteral("Software\\Lectrix\\Odd ] [Key="), name, value);
        store->CreateKey(QStringLiteral("Software\\Lectrix\\Empty key"));
        store->Flush();
    }
    const QByteArray text = ReadFile(FileName);
    EXPECT_TRUE(text.startsWith("#LXREG 1\n"));
    // The last line marks a complete file; the CutShort case below, which lacks it, is treated as
    // damaged.
    EXPECT_TRUE(text.endsWith("#END\n"));
    EXPECT_TRUE(text.contains("Zero=i:0\n"));

    auto store = OpenStore();
    EXPECT_TRUE(store->LoadError().isEmpty()) << qPrintable(store->LoadError());
    QStringList names;
    for (const auto &[name, value] : values) {
        const auto read = store->Value(QStringLiteral("software\\lectrix\\ODD ] [KEY="), name);
        // The assertion stops the test here if the value is missing, since the next line
        // dereferences it.
        ASSERT_TRUE(read.has_value()) << qPrintable(name);
        EXPECT_TRUE(*read == value) << qPrintable(name);
        names << name;
    }
    // The names come back in the order they were written, not sorted.
    EXPECT_EQ(store->ValueNames(QStringLiteral("Software\\Lectrix\\Odd ] [Key=")), names);
    EXPECT_TRUE(store->KeyExists(QStringLiteral("Software\\Lectrix\\Empty key")));
}

TEST_F(RegistryStoreTest, KeysAndNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    auto store = OpenStore();
    store->SetValue(QStringLiteral("Software\\Lectrix\\ColorStyle"), QStringLiteral("ColorStyle"),
                    TLXRegValue::FromInteger(1));
    store->SetValue(QStringLiteral("SOFTWARE\\lectrix\\colorstyle"), QStringLiteral("COLORSTYLE"),
                    TLXRegValue::FromInteger(2));
    EXPECT_EQ(store->ValueNames(QStringLiteral("Software\\Lectrix\\ColorStyle")), QStringList{"ColorStyle"});
    // The second SetValue changed the existing value: there is one name, in its first spelling,
    // with the later number.
    EXPECT_EQ(store->Value(QStringLiteral("software\\LECTRIX\\colorSTYLE"), QStringLiteral("colorstyle"))->Integer, 2);
    EXPECT_EQ(store->SubKeyNames(QStringLiteral("software")), QStringList{"Lectrix"});
    // Stray separators do not make other keys.
    EXPECT_TRUE(store->KeyExists(QStringLiteral("\\Software\\\\Lectrix\\")));
    // The empty path stands for the root, which exists even though no one created it.
    EXPECT_TRUE(store->KeyExists(QString()));
}

TEST_F(RegistryStoreTest, SubKeysAreListedOneLevelDeepAndDeletedWithTheirKey)
{
    auto store = OpenStore();
    // "S\A b" and "S\Ab" begin with the text of "S\A" but are not below it. Deleting by text
    // prefix alone would take them too; the separator has to be part of the match.
    for (const char *key : {"S\\A", "S\\A\\Inner", "S\\A\\Inner\\Deeper", "S\\A b", "S\\Ab", "S\\B"})
        store->CreateKey(QString::fromLatin1(key));
    EXPECT_EQ(store->SubKeyNames(QStringLiteral("S")), (QStringList{"A", "A b", "Ab", "B"}));
    EXPECT_EQ(store->SubKeyNames(QStringLiteral("S\\A")), QStringList{"Inner"});
    EXPECT_EQ(store->SubKeyNames(QString()), QStringList{"S"});

    EXPECT_TRUE(store->DeleteKey(QStringLiteral("s\\a")));
    EXPECT_FALSE(store->KeyExists(QStringLiteral("S\\A\\Inner\\Deeper")));
    EXPECT_EQ(store->SubKeyNames(QStringLiteral("S")), (QStringList{"A b", "Ab", "B"}));
    // The key went with the first call, so the second finds nothing and returns false instead of
    // throwing.
    EXPECT_FALSE(store->DeleteKey(QStringLiteral("S\\A")));
    EXPECT_FALSE(store->DeleteValue(QStringLiteral("S\\B"), QStringLiteral("none")));
}

TEST_F(RegistryStoreTest, OneStorePerFileInTheProcess)
{
    auto first = OpenStore();
    // The path is spelt differently but names the same file. The test makes no folder "sub", so
    // the two must be matched without it existing.
    auto second = TLXRegistryStore::Open(Folder.path() + QStringLiteral("/sub/../registry.ini"), false);
    EXPECT_EQ(first.get(), second.get());
    first->SetValue(QStringLiteral("K"), QStringLiteral("V"), TLXRegValue::FromString(QStringLiteral("seen")));
    EXPECT_EQ(second->Value(QStringLiteral("K"), QStringLiteral("V"))->Text, QStringLiteral("seen"));
}

TEST_F(RegistryStoreTest, ChangesAreSavedWhenTheLastUserLetsGoAndOnlyWhenThereAreAny)
{
    {
        auto store = OpenStore();
        EXPECT_FALSE(store->Modified());
        // With nothing changed, Flush does not even create the file.
        store->Flush();
        EXPECT_FALSE(QFile::exists(FileName));
        // No Flush follows: the end of the block drops the only pointer, and that must write the
        // file.
        store->SetValue(QStringLiteral("K"), QStringLiteral("V"), TLXRegValue::FromInteger(7));
        EXPECT_TRUE(store->Modified());
    }
    ASSERT_TRUE(QFile::exists(FileName));
    auto store = OpenStore();
    EXPECT_EQ(store->Value(QStringLiteral("K"), QStringLiteral("V"))->Integer, 7);
    // Loading values from the file does not count as a change.
    EXPECT_FALSE(store->Modified());
}

TEST_F(RegistryStoreTest, AFailedSaveKeepsThePreviousFile)
{
    auto store = OpenStore();
    store->SetValue(QStringLiteral("K"), QStringLiteral("V"), TLXRegValue::FromString(QStringLiteral("old")));
    store->Flush();
    const QByteArray saved = ReadFile(FileName);

    store->SetValue(QStringLiteral("K"), QStringLiteral("V"), TLXRegValue::FromString(QStringLiteral("new")));
    for (int64_t cut : {0, 12}) {
        // The fault acts only while this object lives, so each pass sets its own, and the Flush
        // after the loop runs without one.
        const TLXAtomicFileFault fullDisk(TLXAtomicFileStep::Write, ENOSPC, FileName, cut);
        try {
            store->Flush();
            FAIL() << "a save cut short must fail";
        } catch (const ERegistryException &e) {
            EXPECT_TRUE(e.Message().contains(FileName)) << qPrintable(e.Message());
            EXPECT_TRUE(e.Message().contains(QStringLiteral("previous file was kept")));
        }
        EXPECT_EQ(ReadFile(FileName), saved);
        // The failed save must not leave a temporary file beside the real one.
        EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{"registry.ini"});
        // The change is still unsaved, so the store stays modified; otherwise the next Flush would
        // skip it and the new value would be lost.
        EXPECT_TRUE(store->Modified());
    }
    store->Flush();
    EXPECT_TRUE(ReadFile(FileName).contains("V=s:new\n"));
    EXPECT_FALSE(store->Modified());
}

// Without a file before, nothing was kept, and the message does not say so.
TEST_F(RegistryStoreTest, AFailedFirstSaveDoesNotClaimAPreviousFile)
{
    auto store = OpenStore();
    store->SetValue(QStringLiteral("K"), QStringLiteral("V"), TLXRegValue::FromString(QStringLiteral("new")));
    // Declared after the store, the fault is destroyed before it, so the save made when the store
    // is released does not meet it.
    const TLXAtomicFileFault fullDisk(TLXAtomicFileStep::Write, ENOSPC, FileName, 0);
    try {
        store->Flush();
        FAIL() << "a save cut short must fail";
    } catch (const ERegistryException &e) {
        EXPECT_TRUE(e.Message().contains(FileName)) << qPrintable(e.Message());
        EXPECT_FALSE(e.Message().contains(QStringLiteral("previous file"))) << qPrintable(e.Message());
    }
    EXPECT_FALSE(QFile::exists(FileName));
}

TEST_F(RegistryStoreTest, ASaveMakesTheMissingFolder)
{
    const QString nested = Folder.file(QStringLiteral("a/b/registry.ini"));
    auto store = TLXRegistryStore::Open(nested, false);
    store->SetValue(QStringLiteral("K"), QStringLiteral("V"), TLXRegValue::FromInteger(1));
    store->Flush();
    EXPECT_TRUE(QFile::exists(nested));
}

// One damaged file: its contents and the name under which its test runs.
struct TDamagedCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char *Name;
    QByteArray Bytes;
};

// GoogleTest finds this function by the type's namespace and uses it to show the parameter;
// without it a failure would print the raw contents of the structure.
void PrintTo(const TDamagedCase &testCase, std::ostream *out)
{
    *out << testCase.Name;
}

// RegistryStoreTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedRegistryFileTest : public RegistryStoreTest, public ::testing::WithParamInterface<TDamagedCase>
{
};

TEST_P(DamagedRegistryFileTest, IsSetAsideAndReported)
{
    const QByteArray damaged = GetParam().Bytes;
    Folder.write(QStringLiteral("registry.ini"), damaged);
    Folder.write(QStringLiteral("registry.ini.corrupt"), "an older damaged file");
    {
        auto store = OpenStore();
        EXPECT_TRUE(store->LoadError().contains(QStringLiteral("appears to be corrupt")))
            << qPrintable(store->LoadError());
        // The older damaged file stays; this one takes the next free number.
        EXPECT_TRUE(store->LoadError().contains(FileName + QStringLiteral(".corrupt1\"")));
        // Nothing is taken from a damaged file, not even lines that could be read: in the CutShort
        // case V=i:1 is well formed and still does not appear.
        EXPECT_TRUE(store->ValueNames(QStringLiteral("K")).isEmpty());
        EXPECT_FALSE(QFile::exists(FileName));
        EXPECT_EQ(ReadFile(FileName + QStringLiteral(".corrupt")), "an older damaged file");
        EXPECT_EQ(ReadFile(FileName + QStringLiteral(".corrupt1")), damaged);
        // The store stays usable after the failed load. Its release writes a new file under the
        // original name, which the next store reads without an error.
        store->SetValue(QStringLiteral("K"), QStringLiteral("V"), TLXRegValue::FromInteger(3));
    }
    auto store = OpenStore();
    EXPECT_TRUE(store->LoadError().isEmpty());
    EXPECT_EQ(store->Value(QStringLiteral("K"), QStringLiteral("V"))->Integer, 3);
}

// Some cases miss the format by a single step: 2147483648 is one more than INT32_MAX, abc is one
// and a half bytes of hex, and \x00 has too few digits for an escape. TextAfterEnd shows that the
// end mark must be the last line, not merely present.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedRegistryFileTest,
                         ::testing::Values(TDamagedCase{"NoFormatLine", "[K]\nV=i:1\n#END\n"},
                                           TDamagedCase{"CutShort", "#LXREG 1\n[K]\nV=i:1\n"},
                                           TDamagedCase{"Empty", ""},
                                           TDamagedCase{"UnknownType", "#LXREG 1\n[K]\nV=q:1\n#END\n"},
                                           TDamagedCase{"BadHex", "#LXREG 1\n[K]\nV=x:0g\n#END\n"},
                                           TDamagedCase{"OddHex", "#LXREG 1\n[K]\nV=x:abc\n#END\n"},
                                           TDamagedCase{"IntegerTooBig", "#LXREG 1\n[K]\nV=i:2147483648\n#END\n"},
                                           TDamagedCase{"IntegerWithBlank", "#LXREG 1\n[K]\nV=i: 1\n#END\n"},
                                           TDamagedCase{"ValueOutsideKey", "#LXREG 1\nV=i:1\n#END\n"},
                                           TDamagedCase{"LineWithoutEquals", "#LXREG 1\n[K]\nV\n#END\n"},
                                           TDamagedCase{"BadEscape", "#LXREG 1\n[K]\nV=s:a\\qb\n#END\n"},
                                           TDamagedCase{"ShortEscape", "#LXREG 1\n[K]\nV=s:a\\x00\n#END\n"},
                                           TDamagedCase{"RawControlCharacter", "#LXREG 1\n[K]\nV=s:a\rb\n#END\n"},
                                           TDamagedCase{"UnclosedKey", "#LXREG 1\n[K\nV=i:1\n#END\n"},
                                           TDamagedCase{"NotUtf8", "#LXREG 1\n[K]\nV=s:\xff\xfe\n#END\n"},
                                           TDamagedCase{"TextAfterEnd", "#LXREG 1\n[K]\nV=i:1\n#END\nW=i:2\n"}),
                         [](const ::testing::TestParamInfo<TDamagedCase> &paramInfo) {
                             // Names each test after its case; by default GoogleTest would only
                             // number them.
                             return std::string(paramInfo.param.Name);
                         });

TEST_F(RegistryStoreTest, TheMessageNamesTheDamagedLine)
{
    Folder.write(QStringLiteral("registry.ini"), "#LXREG 1\n[K]\nA=i:1\nB=i:x\n#END\n");
    // Lines count from one and include the format line: #LXREG is 1, [K] is 2, A is 3, and the bad
    // integer of B is on 4.
    EXPECT_TRUE(OpenStore()->LoadError().contains(QStringLiteral("line 4")));
}

TEST_F(RegistryStoreTest, AReadOnlyStoreRefusesWritesAndLeavesADamagedFileInPlace)
{
    // The literal puts two backslashes into the file, and they are read as the one separator
    // between Software and Lectrix.
    Folder.write(QStringLiteral("good.ini"), "#LXREG 1\n[Software\\\\Lectrix]\nMajor=i:8\n#END\n");
    auto good = TLXRegistryStore::Open(Folder.file(QStringLiteral("good.ini")), true);
    EXPECT_EQ(good->Value(QStringLiteral("Software\\Lectrix"), QStringLiteral("Major"))->Integer, 8);
    EXPECT_THROW(good->SetValue(QStringLiteral("K"), QStringLiteral("V"), TLXRegValue::FromInteger(1)),
                 ERegistryException);
    EXPECT_THROW(good->CreateKey(QStringLiteral("K")), ERegistryException);
    EXPECT_THROW(good->DeleteKey(QStringLiteral("Software")), ERegistryException);
    EXPECT_THROW(good->DeleteValue(QStringLiteral("Software\\Lectrix"), QStringLiteral("Major")), ERegistryException);
    // The refused calls must throw before they touch anything, so the store is not left modified.
    EXPECT_FALSE(good->Modified());

    const QString damagedName = Folder.write(QStringLiteral("damaged.ini"), "#LXREG 1\n[K]\n");
    // The end mark is missing, so the file counts as damaged. A read-only store reports that but
    // does not rename the file, as a writable one would.
    auto damaged = TLXRegistryStore::Open(damagedName, true);
    EXPECT_TRUE(damaged->LoadError().contains(QStringLiteral("appears to be corrupt")));
    EXPECT_TRUE(QFile::exists(damagedName));
    EXPECT_FALSE(QFile::exists(damagedName + QStringLiteral(".corrupt")));
}

TEST_F(RegistryStoreTest, RootFilesDefaultToTheConfigurationFolderAndCanBeMoved)
{
    // Test mode moves the standard locations away from the user's real ones. It holds for the
    // whole process, so it is switched off again straight after the check.
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_EQ(TLXRegistryStore::RootFileName(TLXRegistryRoot::CurrentUser),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/Lectrix/registry.ini"));
    QStandardPaths::setTestModeEnabled(false);
    EXPECT_EQ(TLXRegistryStore::RootFileName(TLXRegistryRoot::LocalMachine),
              QStringLiteral("/etc/xdg/Lectrix/registry.ini"));

    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::LocalMachine, FileName);
    auto machine = TLXRegistryStore::OpenRoot(TLXRegistryRoot::LocalMachine);
    EXPECT_EQ(machine->FileName(), FileName);
    // The caller did not ask for read-only: the LocalMachine root is opened that way by itself.
    EXPECT_TRUE(machine->ReadOnly());
    // The changed name outlives this test, and a null name brings back the default; without this,
    // later users of the root would be sent to this test's folder.
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::LocalMachine, QString());
    EXPECT_EQ(TLXRegistryStore::RootFileName(TLXRegistryRoot::LocalMachine),
              QStringLiteral("/etc/xdg/Lectrix/registry.ini"));
}

// Readers never see a half-made change while a writer adds, replaces, deletes and saves.
TEST_F(RegistryStoreTest, ReadersRunBesideAWriter)
{
    auto store = OpenStore();
    const QString key = QStringLiteral("Software\\Lectrix\\Counters");
    // The value must exist before the readers start, because they count a missing one as a fault.
    store->SetValue(key, QStringLiteral("Count"), TLXRegValue::FromInteger(0));
    std::atomic<bool> done{false};
    // The threads only count faults; the check is made once, on the main thread, after they have
    // ended.
    std::atomic<int> faults{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&] {
            int last = 0;
            while (!done) {
                const auto count = store->Value(key, QStringLiteral("count"));
                // The writer only ever raises Count, from 0 to 2000, so a reader that sees a
                // smaller number than before has been given an outdated value.
                if (!count || count->Type != TLXRegValueType::Integer || count->Integer < last)
                    ++faults;
                else
                    last = count->Integer;
                for (const QString &name : store->SubKeyNames(key))
                    if (!name.startsWith(QStringLiteral("Sub")))
                        ++faults;
                store->ValueNames(key);
            }
        });
    for (int i = 1; i <= 2000; ++i) {
        store->SetValue(key, QStringLiteral("Count"), TLXRegValue::FromInteger(i));
        // Creating goes by i % 7 and deleting by i % 5, so they mostly touch different keys: i = 9
        // creates Sub2 and deletes Sub4. A delete may also meet a key that is not there, which
        // just returns false.
        store->CreateKey(key + QStringLiteral("\\Sub%1").arg(i % 7));
        if (i % 3 == 0)
            store->DeleteKey(key + QStringLiteral("\\Sub%1").arg(i % 5));
        // Saves happen eight times while the readers are running, so writing the file is tested
        // beside reading as well.
        if (i % 250 == 0)
            store->Flush();
    }
    // Must come before the joins: the readers loop until they see it, and join would otherwise
    // wait forever.
    done = true;
    for (auto &reader : readers)
        reader.join();
    EXPECT_EQ(faults, 0);
    store->Flush();
    EXPECT_TRUE(ReadFile(FileName).contains("Count=i:2000\n"));
}

} // namespace
