// The shared fixture of the text-rendering tests: the default library, per-test modules, golden files.
#include "tests/render/text/RenderTestEnvironment.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "engine/bible/LXStrongs.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

namespace {

// Gives each rendering test the same starting state and compares its output with golden files.
// Modules of the default library are opened on first use and kept in function-local statics until
// the program ends, while modules built for one test belong to that test's FOwned. The global
// arrays and pointers only borrow from both, so SetUp empties and refills them and TearDown
// empties them before the test's own modules are destroyed.
QString DefaultModuleFile(const QString &fileName)
{
    return BuiltProgramFolder() + QStringLiteral("/Modules/") + fileName;
}

template <typename TModule> TModule *OpenOnce(const QString &fileName)
{
    // Each module type has its own map, so a commentary and a book never share a slot.
    static std::map<QString, std::unique_ptr<TModule>> opened;
    auto found = opened.find(fileName);
    if (found == opened.end()) {
        std::unique_ptr<TModule> module;
        if (QFileInfo::exists(DefaultModuleFile(fileName)))
            module = std::make_unique<TModule>(DefaultModuleFile(fileName), false);
        // A missing file is stored as a null pointer, so its absence is remembered too and the
        // disk is not asked again.
        found = opened.emplace(fileName, std::move(module)).first;
    }
    return found->second.get();
}

// Resets what the program treats as open modules without closing any of them. A global pointer
// left out here would carry a module from one test into the next.
void ClearModuleGlobals()
{
    BibleModules.clear();
    BookModules.clear();
    CommentaryModules.clear();
    UserCommentaryModules.clear();
    ReferenceBible = nullptr;
    ReferenceTSKBible = nullptr;
    GreekLexicon = nullptr;
    HebrewLexicon = nullptr;
    StrongsLinkedBible = nullptr;
    Dictionary1828 = nullptr;
    Dictionary1913 = nullptr;
    TSKCommentaryModule = nullptr;
}

} // namespace

TLXBibleModule *DefaultKJV()
{
    // The initialiser runs once, on the first call; a null result is kept just like an opened
    // module.
    static std::unique_ptr<TLXBibleModule> kjv = [] {
        std::unique_ptr<TLXBibleModule> module;
        if (QFileInfo::exists(DefaultModuleFile(QStringLiteral("KJV.lx8bible"))))
            module = std::make_unique<TLXBibleModule>(DefaultModuleFile(QStringLiteral("KJV.lx8bible")));
        // Sets the title that the expected texts show, as in "(KJV)".
        if (module)
            module->SetShortTitle(QStringLiteral("KJV"));
        return module;
    }();
    return kjv.get();
}

TLXCommentaryModule *DefaultCommentary(const QString &fileName)
{
    return OpenOnce<TLXCommentaryModule>(fileName);
}

TLXDictionaryModule *DefaultBook(const QString &fileName)
{
    return OpenOnce<TLXDictionaryModule>(fileName);
}

TLXBibleModule *DefaultWEB()
{
    static std::unique_ptr<TLXBibleModule> web = [] {
        const QString file = BuiltProgramFolder() + QStringLiteral("/Modules/WEB.lx8bible");
        std::unique_ptr<TLXBibleModule> module;
        if (QFileInfo::exists(file))
            module = std::make_unique<TLXBibleModule>(file);
        if (module)
            module->SetShortTitle(QStringLiteral("WEB"));
        return module;
    }();
    return web.get();
}

TLXStrongsDataModule *DefaultStrongsData()
{
    static std::unique_ptr<TLXStrongsDataModule> data = [] {
        const QString file = BuiltProgramFolder() + QStringLiteral("/stgdat.lx8");
        return QFileInfo::exists(file) ? std::make_unique<TLXStrongsDataModule>(file) : nullptr;
    }();
    return data.get();
}

TLXSearchKeysData KeysOf(const QStringList &words)
{
    TLXSearchKeysData keys;
    for (const QString &word : words) {
        TLXSearchKeyNode node;
        node.GrowSequence();
        // Splits the spellings of one node: "a|b" gives a list of two words.
        node.MatchSequence.back().WordList = word.split(u'|');
        node.MatchSequence.back().Sort();
        // Looks only at the first two characters: "H430" counts as a Strong's number and "Hope"
        // does not. The size test comes first so that a lone "H" never reaches at(1).
        node.ContainsStrongsInNode =
            word.size() > 1 && (word.startsWith(u'H') || word.startsWith(u'G')) && word.at(1).isDigit();
        keys.SearchNodes.push_back(node);
    }
    return keys;
}

QStringList HitIds(const QString &page)
{
    // Accepts exactly four upper-case hex digits after the prefix; other ids on the page are
    // passed over.
    static const QRegularExpression id(QStringLiteral("id=\"(lxskeyh[0-9A-F]{4})\""));
    QStringList ids;
    for (auto it = id.globalMatch(page); it.hasNext();)
        ids.append(it.next().captured(1));
    return ids;
}

void TRenderTest::SetUp()
{
    // A fatal failure here keeps the test body from running, so tests may use KJV() without a null
    // check.
    ASSERT_NE(DefaultKJV(), nullptr) << "the default library is missing in " << BuiltProgramFolder().toStdString();
    ClearModuleGlobals();
    InitSettingsDefaults();
    CurrentColorStyle = cpsLight;
    TLXColorProfile::ApplyStartupDefaultColors();
    // Has to follow ClearModuleGlobals, which would set the reference Bible back to null.
    ReferenceBible = DefaultKJV();
    BibleModules.push_back(DefaultKJV());
}

void TRenderTest::TearDown()
{
    ClearModuleGlobals();
    FinalizeSettings();
    // Comes after the globals are cleared, or they would point to destroyed modules for a while.
    FOwned.clear();
}

TLXCommentaryModule *TRenderTest::AddCommentary(const TLibraryFixture &fixture, bool writable)
{
    // Works on a copy, so the caller's fixture can be changed and used again for another module.
    TLibraryFixture made = fixture;
    made.IsCommentary = true;
    // The file is named after the short title, so modules of the same kind within one test need
    // different short titles.
    const QString file = WriteLibraryFixture(Folder, made, made.ShortTitle + QStringLiteral(".lx8cmty"));
    auto module = std::make_unique<TLXCommentaryModule>(file, writable);
    TLXCommentaryModule *result = module.get();
    // Moving the owner does not move the module, so the plain pointer taken above stays valid.
    FOwned.push_back(std::move(module));
    CommentaryModules.push_back(result);
    // The opened module decides whether it is a user commentary, not the argument that was passed
    // in.
    if (!result->IsReadOnly())
        UserCommentaryModules.push_back(result);
    return result;
}

TLXDictionaryModule *TRenderTest::AddBook(const TLibraryFixture &fixture, bool writable)
{
    TLibraryFixture made = fixture;
    made.IsCommentary = false;
    const QString file = WriteLibraryFixture(Folder, made, made.ShortTitle + QStringLiteral(".lx8book"));
    auto module = std::make_unique<TLXDictionaryModule>(file, writable);
    TLXDictionaryModule *result = module.get();
    FOwned.push_back(std::move(module));
    BookModules.push_back(result);
    return result;
}

::testing::AssertionResult MatchesGolden(const QString &name, const QString &actual)
{
    const QString path = TestDataFolder() + QStringLiteral("/render/") + name;
    // In this mode nothing is compared, so a passing run says nothing about the output; the
    // written files have to be read through.
    if (qEnvironmentVariableIntValue("LECTRIX_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        file.write(actual.toUtf8());
        return ::testing::AssertionSuccess();
    }
    QFile file(path);
    // Opened without text translation, so a difference in line endings counts as a difference.
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << "missing golden file " << path.toStdString() << " (run with LECTRIX_UPDATE_GOLDEN=1 to write it)";
    const QString expected = QString::fromUtf8(file.readAll());
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // Finds the first differing character: "abc" and "abd" differ at 2. If one text is the start
    // of the other, this is the shorter length and one of the excerpts is empty.
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    return ::testing::AssertionFailure() << name.toStdString() << " differs at character " << at << ":\n expected "
                                         << expected.mid(at, 120).toStdString() << "\n actual   "
                                         << actual.mid(at, 120).toStdString();
}
