// The authoring tests' shared fixture.
#include "tests/authoring/AuthoringTestEnvironment.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "library/LXModules.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>

#include <algorithm>

// Sets up what the authoring tests share: a KJV opened once per process, module lists and settings
// reset around each test, and user modules built from entries. FOwned keeps the built modules
// alive while the global lists hold plain pointers to them, so the builders add to both and Close
// removes from both. A KJV that was not found is remembered as null, and SetUp then leaves the
// globals alone so that REQUIRE_KJV can decide the outcome. The progress recorder and the
// golden-file comparison work on their own.
TLXBibleModule *AuthoringKJV()
{
    static std::unique_ptr<TLXBibleModule> kjv = [] {
        const QString file = BuiltProgramFolder() + QStringLiteral("/Modules/KJV.lx8bible");
        std::unique_ptr<TLXBibleModule> module;
        if (QFileInfo::exists(file))
            module = std::make_unique<TLXBibleModule>(file);
        if (module)
            module->SetShortTitle(QStringLiteral("KJV"));
        return module;
    }();
    return kjv.get();
}

namespace {

void ClearModuleGlobals()
{
    // The lists hold plain pointers, so clearing them frees no module.
    BibleModules.clear();
    BookModules.clear();
    CommentaryModules.clear();
    UserCommentaryModules.clear();
    ReferenceBible = nullptr;
}

} // namespace

void TAuthoringTest::SetUp()
{
    // No failure is raised here; the test's own REQUIRE_KJV fails or skips, and a test that needs
    // no Bible still runs.
    if (AuthoringKJV() == nullptr)
        return;
    ClearModuleGlobals();
    InitSettingsDefaults();
    CurrentColorStyle = cpsLight;
    TLXColorProfile::ApplyStartupDefaultColors();
    ReferenceBible = AuthoringKJV();
    BibleModules.push_back(AuthoringKJV());
}

void TAuthoringTest::TearDown()
{
    // The modules go first, while the reference Bible and settings are still in place. The lists
    // point at destroyed modules until ClearModuleGlobals runs, so nothing may use them in
    // between.
    FOwned.clear();
    if (AuthoringKJV() == nullptr)
        return;
    ClearModuleGlobals();
    FinalizeSettings();
}

TLXCommentaryModule *TAuthoringTest::UserCommentary(const TLXBuildEntryList &entries, const QString &shortTitle,
                                                    const QString &title)
{
    QByteArray image;
    // The module is built in memory first, and CreateNew then turns the bytes into a module with a
    // file name in the test's folder. The third argument is true for a commentary and false in
    // UserBook.
    BuildResourceModule(nullptr, {}, true, entries, title, shortTitle, QStringLiteral("USER"),
                        QStringLiteral("Made for the tests."), true, LXModuleHashStartUserModule, image, KJV(), nullptr,
                        5, false, false);
    auto module = TLXCommentaryModule::CreateNew(image, Folder.file(shortTitle + QStringLiteral(".lx5cmty")));
    // The plain pointer is taken before the move, which leaves module empty.
    TLXCommentaryModule *result = module.get();
    FOwned.push_back(std::move(module));
    // A user commentary stands in two lists, a book in only one; Close has to look in all three.
    CommentaryModules.push_back(result);
    UserCommentaryModules.push_back(result);
    return result;
}

TLXDictionaryModule *TAuthoringTest::UserBook(const TLXBuildEntryList &entries, const QString &shortTitle,
                                              const QString &title)
{
    QByteArray image;
    BuildResourceModule(nullptr, {}, false, entries, title, shortTitle, QStringLiteral("USER"),
                        QStringLiteral("Made for the tests."), true, LXModuleHashStartUserModule, image, KJV(), nullptr,
                        5, false, false);
    auto module = TLXDictionaryModule::CreateNew(image, Folder.file(shortTitle + QStringLiteral(".lx5book")));
    TLXDictionaryModule *result = module.get();
    FOwned.push_back(std::move(module));
    BookModules.push_back(result);
    return result;
}

QString TAuthoringTest::MakeAssetFolder(const TLXDictionaryModule &module) const
{
    // Short title UCMT gives "UCMT-Assets/", the folder that the scan tests pass to the worker.
    const QString folder = Folder.file(module.ShortTitle() + QStringLiteral("-Assets/"));
    QDir().mkpath(folder);
    return folder;
}

void TAuthoringTest::Close(const TLXDictionaryModule *module)
{
    // Only addresses are compared, so a list that does not hold the module is left as it is.
    const auto drop = [module](auto &array) {
        array.erase(std::remove(array.begin(), array.end(), module), array.end());
    };
    drop(CommentaryModules);
    drop(UserCommentaryModules);
    drop(BookModules);
    // This destroys the module, so it comes after the lists have let go of it. The caller's
    // pointer must not be used afterwards.
    FOwned.erase(
        std::remove_if(FOwned.begin(), FOwned.end(), [module](const auto &owned) { return owned.get() == module; }),
        FOwned.end());
}

TLXBuildEntry Entry(const QString &title, const QString &text)
{
    TLXBuildEntry entry;
    entry.Title = title;
    entry.Lines = QStringList{text};
    return entry;
}

void TRecordingProgress::BeginStep(const QString &label, int maximum)
{
    // Calls come from the worker's thread while the test's thread may be reading the list through
    // Calls.
    QMutexLocker locker(&FLock);
    FCalls.append(QStringLiteral("Step:%1:%2").arg(label).arg(maximum));
}

void TRecordingProgress::BeginMarqueeStep(const QString &label)
{
    QMutexLocker locker(&FLock);
    FCalls.append(QStringLiteral("Marquee:") + label);
}

void TRecordingProgress::SetPosition(int position)
{
    // The handler runs without the lock, so it may block or call Calls without a deadlock.
    // Positions are not recorded.
    if (OnPosition)
        OnPosition(position);
}

void TRecordingProgress::SetCancellable(bool cancellable)
{
    QMutexLocker locker(&FLock);
    FCalls.append(cancellable ? QStringLiteral("Cancellable") : QStringLiteral("NotCancellable"));
}

QStringList TRecordingProgress::Calls() const
{
    QMutexLocker locker(&FLock);
    return FCalls;
}

::testing::AssertionResult MatchesGoldenFile(const QString &name, const QByteArray &actual)
{
    const QString path = TestDataFolder() + QStringLiteral("/authoring/") + name;
    // Only the value 1 turns this on. The file is then overwritten and the check passes without
    // comparing anything.
    if (qEnvironmentVariableIntValue("LECTRIX_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        file.write(actual);
        return ::testing::AssertionSuccess();
    }
    const QByteArray expected = ReadFile(path);
    // An empty golden file is allowed, so only an empty read of a file that does not exist counts
    // as missing.
    if (expected.isEmpty() && !QFileInfo::exists(path))
        return ::testing::AssertionFailure()
               << "missing golden file " << path.toStdString() << " (run with LECTRIX_UPDATE_GOLDEN=1 to write it)";
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // Finds the first byte that differs. If one text is the start of the other, this stops at the
    // shorter length: "abc" against "abcd" gives 3.
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    return ::testing::AssertionFailure() << name.toStdString() << " differs at byte " << at << ":\n expected "
                                         << expected.mid(at, 120).toStdString() << "\n actual   "
                                         << actual.mid(at, 120).toStdString();
}

QByteArray PngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled for the picture to be the same every
    // time.
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}
