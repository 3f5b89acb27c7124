// The Bible information service and the "Custom Verse Ranges" editor.
#include "shell/LXGlobalModuleInfoHelper.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/refs/VerseRefStringParser.h"
#include "settings/LXSettings.h"
#include "tools/search/lxDlg_CustomSearchRanges.h"
#include "uikit/ovDlgBase.h"
#include "uikit/ovUIUtils.h"

#include <QApplication>
#include <QRegularExpression>

namespace {

// Returns a reference to the one stored hook, so that the setter and the editor share it. It is
// created on first use and stays empty until a hook is set.
std::function<bool(QStringList &)> &EditorHook()
{
    static std::function<bool(QStringList &)> hook;
    return hook;
}

// The result is still null when no reference Bible is loaded, so callers have to check it.
TLXBibleModule *BibleOrReference(TLXBibleModule *bible)
{
    return bible ? bible : ReferenceBible;
}

} // namespace

TlxGlobalModuleInfoHelper::TlxGlobalModuleInfoHelper() = default;
TlxGlobalModuleInfoHelper::~TlxGlobalModuleInfoHelper() = default;

void TlxGlobalModuleInfoHelper::InitGlobalModuleInfoHelper()
{
    BibleInfoHelperIntf = std::make_shared<TlxGlobalModuleInfoHelper>();
}

// Drops the global reference only; a caller holding its own shared pointer keeps the helper alive.
void TlxGlobalModuleInfoHelper::DeInitGlobalModuleInfoHelper()
{
    BibleInfoHelperIntf.reset();
}

void TlxGlobalModuleInfoHelper::SetEditorHook(std::function<bool(QStringList &lines)> hook)
{
    EditorHook() = std::move(hook);
}

// The parser is made on first need and kept for later calls. The helper owns it, so the pointer
// must not be kept: a call after the reference Bible has changed replaces the parser. Null without
// a reference Bible.
IVerseRefStringParser *TlxGlobalModuleInfoHelper::Parser()
{
    if (!ReferenceBible)
        return nullptr;
    // A parser made for a reference Bible that was replaced would read freed book tables.
    if (!FParser || FParserBible != ReferenceBible) {
        FParser = NewVerseRefStringParser(*ReferenceBible, true);
        FParserBible = ReferenceBible;
    }
    return FParser.get();
}

TVerseRangeList TlxGlobalModuleInfoHelper::BIHGetPassageVRL(TlxBibleInfoPassage passage, TLXBibleModule *bibleModule)
{
    const TLXBibleModule *bible = BibleOrReference(bibleModule);
    ILXBibleViewer *panel = MainFormIntf ? MainFormIntf->FrameBible() : nullptr;
    // The viewer is needed for every passage, even those that do not depend on its active verse.
    if (!bible || !panel)
        return {};
    const int verse = panel->Verse();
    int32_t book = 0, chapter = 0, number = 0;
    bible->GetReference(verse, book, chapter, number);
    switch (passage) {
    case bipActiveVerse:
        return {TVerseRange{verse, verse}};
    case bipActiveChapter:
        return {TVerseRange{bible->GetVerseNum(book, chapter, 1), bible->GetVerseNum(book, chapter, 255)}};
    case bipActiveBook:
        return {TVerseRange{bible->GetVerseNum(book, 1, 1), bible->GetVerseNum(book, 255, 255)}};
    case bipEntireBible:
        return {TVerseRange{1, bible->NumberOfVerses()}};
    case bipOldTestament:
        // The testaments are split at a fixed verse number, not one asked of the Bible: 1 to 23145
        // and 23146 onwards meet without a gap or overlap.
        return {TVerseRange{1, 23145}};
    case bipNewTestament:
        return {TVerseRange{23146, bible->NumberOfVerses()}};
    }
    return {};
}

QString TlxGlobalModuleInfoHelper::BIHGetVRLCaption(const TVerseRangeList &vrl, bool longBookNames, TLXBibleModule *)
{
    // The Bible passed in is ignored; captions are always worded by the reference Bible.
    if (!ReferenceBible)
        return {};
    return ReferenceBible->ReadableVerseRefs(vrl, longBookNames, true, false, DefaultOmitSingleBookChapterNumber);
}

TVerseRangeList TlxGlobalModuleInfoHelper::BIHGetVRLFromText(const QString &text, TLXBibleModule *)
{
    IVerseRefStringParser *parser = Parser();
    return parser ? parser->ParseString(text, false, false) : TVerseRangeList();
}

QString TlxGlobalModuleInfoHelper::BIHGetUserTextErrorMessage(const QString &attemptedText)
{
    // Joined with + rather than arg(), so a "%1" typed by the user is shown as it stands.
    return QStringLiteral("Sorry, \"") + attemptedText +
           QStringLiteral("\" is not a recognized verse or passage reference.\n"
                          "\n"
                          "Specify a book with the first two or three letters of the book name.\n"
                          "For books with numbers, use a digit like this: 2Ti 3:16 (for Second Timothy 3:16).\n"
                          "\n"
                          "For your convenience, you may use a period instead of a colon.\n"
                          "\n"
                          "Here are some examples of valid verse references:\n"
                          "Ge 1.1 (for Genesis, chapter 1, verse 1)\n"
                          "2Ti 3.16-17 (for Second Timothy, chapter 3, verses 16 and 17)\n"
                          "Ro 1 (for Romans, chapter 1)");
}

int TlxGlobalModuleInfoHelper::BIHGetBibleBookCount(TLXBibleModule *bibleModule)
{
    const TLXBibleModule *bible = BibleOrReference(bibleModule);
    return bible ? bible->NumberOfBooks() : 0;
}

TVerseRangeList TlxGlobalModuleInfoHelper::BIHGetVRLFromBookNumber(int bibleBookNumber, TLXBibleModule *bibleModule)
{
    const TLXBibleModule *bible = BibleOrReference(bibleModule);
    return bible ? bible->GetVRLForBookNum(bibleBookNumber) : TVerseRangeList();
}

QString TlxGlobalModuleInfoHelper::BIHGetBookName(int bibleBookNumber, TLXBibleModule *bibleModule)
{
    const TLXBibleModule *bible = BibleOrReference(bibleModule);
    return bible ? bible->GetLongBookTitle(bibleBookNumber) : QString();
}

// Valid indexes for BIHGetPresetRangeData run from 0 to this count less one.
int TlxGlobalModuleInfoHelper::BIHGetPresetRangesCount()
{
    return static_cast<int>(PredefinedBibleSearchRanges.size());
}

void TlxGlobalModuleInfoHelper::ParseLabeledLine(const QString &line, QString &label, QString &range,
                                                 TVerseRangeList &vrl)
{
    // Matches the first bracketed text that is not empty, wherever it stands in the line:
    // "[Gospels] Mt-Joh" gives the label "Gospels" and leaves "Mt-Joh" as the range. An empty "[]"
    // does not match and stays in the range.
    static const QRegularExpression labelPattern(QStringLiteral("\\[([^]]+)\\]"));
    // The outputs are cleared before the line is read, so the line must not be the same string as
    // label or range.
    label.clear();
    range.clear();
    vrl.clear();
    QString text = line;
    const QRegularExpressionMatch match = labelPattern.match(text);
    if (match.hasMatch()) {
        label = match.captured(1).trimmed();
        text.remove(match.capturedStart(), match.capturedLength());
    }
    range = text.trimmed();
    // Without a parser the label and the range text are still returned; only vrl stays empty.
    if (IVerseRefStringParser *parser = Parser(); parser && !range.isEmpty()) {
        // The recogniser finds every reference of the text, book spans ("Mt-Joh") included.
        TVerseLinkRegex &recogniser = parser->_ParserObj();
        recogniser.ParseFullAndPartialLow(ToParseTextEx(range, range.size(), false, '~'), false);
        vrl = recogniser.GetAllParsedVerseRanges();
    }
}

void TlxGlobalModuleInfoHelper::BIHGetPresetRangeData(int index, QString &rangeCaption, QString &range,
                                                      TVerseRangeList &vrl)
{
    // Cleared first, so that an index out of range returns empty values and not the caller's old
    // ones.
    rangeCaption.clear();
    range.clear();
    vrl.clear();
    if (index < 0 || index >= PredefinedBibleSearchRanges.size())
        return;
    ParseLabeledLine(PredefinedBibleSearchRanges.at(index), rangeCaption, range, vrl);
}

QStringList TlxGlobalModuleInfoHelper::RebuildPresetRanges(const QStringList &editedLines)
{
    QStringList ranges;
    for (const QString &line : editedLines) {
        if (line.trimmed().isEmpty())
            continue;
        QString label;
        QString range;
        TVerseRangeList vrl;
        ParseLabeledLine(line, label, range, vrl);
        // Brackets holding only spaces get past the blank-line check but leave neither label nor
        // range, so the line is dropped.
        if (label.isEmpty() && range.isEmpty())
            continue;
        // Recognised references are rewritten in the reference Bible's wording; text with none is
        // kept as typed. A vrl that is not empty means Parser() found a reference Bible, so the
        // pointer can be used here.
        if (!vrl.empty())
            range = ReferenceBible->ReadableVerseRefs(vrl, false, true, true, DefaultOmitSingleBookChapterNumber);
        // Both values go into one arg() call, so a "%2" inside a label is not taken for the
        // range's place. The result has the form ParseLabeledLine reads back.
        ranges.append(label.isEmpty() ? range : QStringLiteral("[%1] %2").arg(label, range));
    }
    return ranges;
}

void TlxGlobalModuleInfoHelper::BIHConfigurePresetRanges()
{
    // A copy is edited, so cancelling leaves the stored ranges unchanged.
    QStringList lines = PredefinedBibleSearchRanges;
    bool accepted = false;
    if (EditorHook()) {
        // The hook takes the dialog's place: it edits the lines directly and returns whether they
        // are accepted.
        accepted = EditorHook()(lines);
    } else {
        TFormCustomRangesList form(QApplication::activeWindow());
        // Over the window it was asked from (the search dialog, a tool window), inside the work area.
        CentreFormOn(form, form.parentWidget());
        form.SetLines(lines);
        accepted = form.ShowModal() == mrOk;
        // Read back while the form still exists. After a cancel these lines are discarded, because
        // accepted is false.
        lines = form.Lines();
    }
    if (accepted)
        PredefinedBibleSearchRanges = RebuildPresetRanges(lines);
}
