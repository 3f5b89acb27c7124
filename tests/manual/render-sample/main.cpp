// Writes one HTML file to open in a browser: the base style sheet, an entry of the default commentary prepared for
// display (its verse-reference tags as links), Strong's definitions from the default lexicons and a few hover
// previews. Usage: render-sample [output.html] [--dark]; reads the default library beside the program.
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "render/text/LXBaseStyleSheet.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXLink.h"
#include "render/text/LXLinkPreviews.h"
#include "render/text/LXStrongsHTML.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

// Paths start at the program's own folder, not the working directory, so the result does not
// depend on where the program is started. A QApplication must exist before the first call, because
// applicationDirPath needs one.
QString ModuleFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

// A missing module is reported on stderr and gives null rather than ending the program, so a
// caller must allow for an empty pointer.
template <typename TModule> std::unique_ptr<TModule> OpenIfPresent(const QString &name)
{
    if (!QFileInfo::exists(ModuleFile(name))) {
        std::fprintf(stderr, "%s is missing: build the default library first\n", qPrintable(ModuleFile(name)));
        return nullptr;
    }
    return std::make_unique<TModule>(ModuleFile(name), false);
}

// The heading is plain text and gets escaped; the body must already be HTML and goes in as it is.
// Both are filled by one arg call, so a "%1" or "%2" inside a body is not taken for a placeholder.
QString Section(const QString &heading, const QString &body)
{
    return QStringLiteral("<h2>%1</h2>\n<div style=\"border:1px solid gray; padding:0.5em; margin-bottom:1em\">%2</div>\n")
        .arg(EscapeHTMLText(heading), body);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool dark = args.contains(QStringLiteral("--dark"));
    QString output = QStringLiteral("render-sample.html");
    // The last argument without leading dashes names the output; unknown "--" options are passed
    // over without a message.
    for (const QString &arg : args)
        if (!arg.startsWith(u"--"))
            output = arg;

    InitSettingsDefaults();
    CurrentColorStyle = dark ? cpsDark : cpsLight;
    TLXColorProfile::ApplyStartupDefaultColors();

    // The KJV is the one module the page cannot do without: verse numbers and the reference Bible
    // come from it. The check ends the program before any output file is touched.
    if (!QFileInfo::exists(ModuleFile(QStringLiteral("Modules/KJV.lx8bible")))) {
        std::fprintf(stderr, "the default library is missing beside the program\n");
        return 1;
    }
    auto kjv = std::make_unique<TLXBibleModule>(ModuleFile(QStringLiteral("Modules/KJV.lx8bible")));
    kjv->SetShortTitle(QStringLiteral("KJV"));
    auto mhcc = OpenIfPresent<TLXCommentaryModule>(QStringLiteral("Modules/MHCC.lx8cmty"));
    auto greek = OpenIfPresent<TLXDictionaryModule>(QStringLiteral("Modules/StrGrk.lx8book"));
    auto hebrew = OpenIfPresent<TLXDictionaryModule>(QStringLiteral("Modules/StrHeb.lx8book"));
    std::unique_ptr<TLXStrongsDataModule> strongs;
    // Unlike the modules above, an absent data file is skipped without a message and leaves the
    // pointer null.
    if (QFileInfo::exists(ModuleFile(QStringLiteral("stgdat.lx8"))))
        strongs = std::make_unique<TLXStrongsDataModule>(ModuleFile(QStringLiteral("stgdat.lx8")));
    // The globals only borrow these modules. The unique_ptrs in main own them and must stay alive
    // through every rendering call below.
    ReferenceBible = kjv.get();
    BibleModules = {kjv.get()};
    if (mhcc)
        CommentaryModules = {mhcc.get()};
    GreekLexicon = greek.get();
    HebrewLexicon = hebrew.get();
    GlobalStrongsData = strongs.get();

    const TColor background = dark ? 0x202020 : 0xFFFFFF;
    const TColor text = dark ? 0xE0E0E0 : 0x000000;
    const TColor link = dark ? 0xFFB060 : 0xC00000;
    QString body;
    const int32_t gen11 = kjv->GetVerseNum(1, 1, 1);
    // The entry looked up is numbered one below Genesis 1:1. Testing mhcc first keeps a missing
    // commentary from being dereferenced; the section is then left out.
    if (mhcc && mhcc->DoesEntryExist(gen11 - 1))
        body += Section(QStringLiteral("MHCC on Genesis 1 prepared for display"),
                        PrepareEntryHTML(mhcc->GetEntryText(gen11 - 1), mhcc.get(), kjv.get(), false, true, true, false,
                                         false, false));
    // One Greek and one Hebrew number, so that both lexicons are used.
    for (const QString &key : {QStringLiteral("G3056"), QStringLiteral("H430")})
        body += Section(QStringLiteral("Strong's definition ") + key, StrongsDefinitionHTML(key));
    // The links cover a single verse, a range, two passages joined by a semicolon, a commentary
    // entry, a Strong's number and a tvg topic.
    for (const QString &hint : {QStringLiteral("lectrix://bible/Gen1.1"), QStringLiteral("lectrix://bible/Gen1.1-20"),
                                QStringLiteral("lectrix://bible/Gen1.1-3;John3.16"), QStringLiteral("lectrix://cmty+MHCC/John3.16"),
                                QStringLiteral("lectrix://strongs/G3056"), QStringLiteral("lectrix://tvg/grace")}) {
        TLXLink parsed;
        body += Section(QStringLiteral("Hover text of ") + hint, LinkHintHTML(hint, parsed, TLXModuleRef()));
    }
    body += Section(QStringLiteral("Commentary preview for Genesis 1:1"), CommentaryPreviewHTML(gen11, QStringLiteral("MHCC")));

    // The arg call belongs to the style literal alone, so percent signs in the body or the base
    // sheet stay untouched. The base sheet goes into the head as returned, while the scrollbar
    // rules get a style element here.
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n") +
                         BuildBaseStyleSheet(background, text, link, 0x008000, 12, QStringLiteral("DejaVu Sans"), false,
                                             false, true) +
                         QStringLiteral("\n<style>%1</style>\n</head><body>\n")
                             .arg(BuildScrollbarStyleSheet(background, text, false, true)) +
                         body + QStringLiteral("</body></html>\n");
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    // The bytes must be UTF-8 to match the charset declared in the page's head.
    file.write(page.toUtf8());
    std::printf("wrote %s\n", qPrintable(QFileInfo(output).absoluteFilePath()));
    // The globals are emptied while the modules still exist, so none of them points to a destroyed
    // module once main's locals go.
    BibleModules.clear();
    CommentaryModules.clear();
    ReferenceBible = nullptr;
    GreekLexicon = HebrewLexicon = nullptr;
    GlobalStrongsData = nullptr;
    return 0;
}
