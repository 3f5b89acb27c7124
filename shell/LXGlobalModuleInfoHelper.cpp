// The Bible information service and the "Custom Verse Ranges" editor.
#include "shell/LXGlobalModuleInfoHelper.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/refs/VerseRefStringParser.h"
#include "settings/LXSettings.h"
#include "uikit/ovDlgBase.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

std::function<bool(QStringList &)> &EditorHook()
{
    static std::function<bool(QStringList &)> hook;
    return hook;
}

TLXBibleModule *BibleOrReference(TLXBibleModule *Bible)
{
    return Bible ? Bible : ReferenceBible;
}

// The "Custom Verse Ranges" editor: one pre-defined range per line.
class TFormCustomRangesList : public TovDlg_Base
{
public:
    explicit TFormCustomRangesList(QWidget *Owner) : TovDlg_Base(Owner), FLines(new QPlainTextEdit(this))
    {
        setObjectName(QStringLiteral("FormCustomRangesList"));
        setWindowTitle(QStringLiteral("Custom Verse Ranges"));
        auto *hint = new QLabel(QStringLiteral("One range per line: an optional label in brackets, then the "
                                               "references, e.g. \"[Gospels] Mt-Joh\". A line \"-\" separates."),
                                this);
        hint->setWordWrap(true);
        FLines->setObjectName(QStringLiteral("ListEdit"));
        FLines->setLineWrapMode(QPlainTextEdit::NoWrap);
        ContentLayout()->addWidget(hint);
        ContentLayout()->addWidget(FLines, 1);
        HelpBtn->hide();
        resize(420, 380);
    }
    void SetLines(const QStringList &Lines) { FLines->setPlainText(Lines.join(u'\n')); }
    QStringList Lines() const { return FLines->toPlainText().split(u'\n'); }

private:
    QPlainTextEdit *FLines;
};

} // namespace

TlxGlobalModuleInfoHelper::TlxGlobalModuleInfoHelper() = default;
TlxGlobalModuleInfoHelper::~TlxGlobalModuleInfoHelper() = default;

void TlxGlobalModuleInfoHelper::InitGlobalModuleInfoHelper()
{
    BibleInfoHelperIntf = std::make_shared<TlxGlobalModuleInfoHelper>();
}

void TlxGlobalModuleInfoHelper::DeInitGlobalModuleInfoHelper()
{
    BibleInfoHelperIntf.reset();
}

void TlxGlobalModuleInfoHelper::SetEditorHook(std::function<bool(QStringList &Lines)> Hook)
{
    EditorHook() = std::move(Hook);
}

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

TVerseRangeList TlxGlobalModuleInfoHelper::BIHGetPassageVRL(TlxBibleInfoPassage Passage, TLXBibleModule *BibleModule)
{
    const TLXBibleModule *bible = BibleOrReference(BibleModule);
    ILXBibleViewer *panel = MainFormIntf ? MainFormIntf->FrameBible() : nullptr;
    if (!bible || !panel)
        return {};
    const int verse = panel->Verse();
    int32_t book = 0, chapter = 0, number = 0;
    bible->GetReference(verse, book, chapter, number);
    switch (Passage) {
    case bipActiveVerse:
        return {TVerseRange{verse, verse}};
    case bipActiveChapter:
        return {TVerseRange{bible->GetVerseNum(book, chapter, 1), bible->GetVerseNum(book, chapter, 255)}};
    case bipActiveBook:
        return {TVerseRange{bible->GetVerseNum(book, 1, 1), bible->GetVerseNum(book, 255, 255)}};
    case bipEntireBible:
        return {TVerseRange{1, bible->NumberOfVerses()}};
    case bipOldTestament:
        return {TVerseRange{1, 23145}};
    case bipNewTestament:
        return {TVerseRange{23146, bible->NumberOfVerses()}};
    }
    return {};
}

QString TlxGlobalModuleInfoHelper::BIHGetVRLCaption(const TVerseRangeList &VRL, bool LongBookNames, TLXBibleModule *)
{
    if (!ReferenceBible)
        return {};
    return ReferenceBible->ReadableVerseRefs(VRL, LongBookNames, true, false, DefaultOmitSingleBookChapterNumber);
}

TVerseRangeList TlxGlobalModuleInfoHelper::BIHGetVRLFromText(const QString &Text, TLXBibleModule *)
{
    IVerseRefStringParser *parser = Parser();
    return parser ? parser->ParseString(Text, false, false) : TVerseRangeList();
}

QString TlxGlobalModuleInfoHelper::BIHGetUserTextErrorMessage(const QString &AttemptedText)
{
    return QStringLiteral("Sorry, \"") + AttemptedText +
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

int TlxGlobalModuleInfoHelper::BIHGetBibleBookCount(TLXBibleModule *BibleModule)
{
    const TLXBibleModule *bible = BibleOrReference(BibleModule);
    return bible ? bible->NumberOfBooks() : 0;
}

TVerseRangeList TlxGlobalModuleInfoHelper::BIHGetVRLFromBookNumber(int BibleBookNumber, TLXBibleModule *BibleModule)
{
    const TLXBibleModule *bible = BibleOrReference(BibleModule);
    return bible ? bible->GetVRLForBookNum(BibleBookNumber) : TVerseRangeList();
}

QString TlxGlobalModuleInfoHelper::BIHGetBookName(int BibleBookNumber, TLXBibleModule *BibleModule)
{
    const TLXBibleModule *bible = BibleOrReference(BibleModule);
    return bible ? bible->GetLongBookTitle(BibleBookNumber) : QString();
}

int TlxGlobalModuleInfoHelper::BIHGetPresetRangesCount()
{
    return static_cast<int>(PredefinedBibleSearchRanges.size());
}

void TlxGlobalModuleInfoHelper::ParseLabeledLine(const QString &Line, QString &Label, QString &Range,
                                                 TVerseRangeList &VRL)
{
    static const QRegularExpression label(QStringLiteral("\\[([^]]+)\\]"));
    Label.clear();
    Range.clear();
    VRL.clear();
    QString text = Line;
    const QRegularExpressionMatch match = label.match(text);
    if (match.hasMatch()) {
        Label = match.captured(1).trimmed();
        text.remove(match.capturedStart(), match.capturedLength());
    }
    Range = text.trimmed();
    if (IVerseRefStringParser *parser = Parser(); parser && !Range.isEmpty()) {
        // The recogniser finds every reference of the text, book spans ("Mt-Joh") included.
        TVerseLinkRegex &recogniser = parser->_ParserObj();
        recogniser.ParseFullAndPartialLow(ToParseTextEx(Range, Range.size(), false, '~'), false);
        VRL = recogniser.GetAllParsedVerseRanges();
    }
}

void TlxGlobalModuleInfoHelper::BIHGetPresetRangeData(int Index, QString &RangeCaption, QString &Range,
                                                      TVerseRangeList &VRL)
{
    RangeCaption.clear();
    Range.clear();
    VRL.clear();
    if (Index < 0 || Index >= PredefinedBibleSearchRanges.size())
        return;
    ParseLabeledLine(PredefinedBibleSearchRanges.at(Index), RangeCaption, Range, VRL);
}

QStringList TlxGlobalModuleInfoHelper::RebuildPresetRanges(const QStringList &EditedLines)
{
    QStringList ranges;
    for (const QString &line : EditedLines) {
        if (line.trimmed().isEmpty())
            continue;
        QString label;
        QString range;
        TVerseRangeList vrl;
        ParseLabeledLine(line, label, range, vrl);
        if (label.isEmpty() && range.isEmpty())
            continue;
        if (!vrl.empty())
            range = ReferenceBible->ReadableVerseRefs(vrl, false, true, true, DefaultOmitSingleBookChapterNumber);
        ranges.append(label.isEmpty() ? range : QStringLiteral("[%1] %2").arg(label, range));
    }
    return ranges;
}

void TlxGlobalModuleInfoHelper::BIHConfigurePresetRanges()
{
    QStringList lines = PredefinedBibleSearchRanges;
    bool accepted = false;
    if (EditorHook()) {
        accepted = EditorHook()(lines);
    } else {
        TFormCustomRangesList form(QApplication::activeWindow());
        form.SetLines(lines);
        accepted = form.ShowModal() == mrOk;
        lines = form.Lines();
    }
    if (accepted)
        PredefinedBibleSearchRanges = RebuildPresetRanges(lines);
}
