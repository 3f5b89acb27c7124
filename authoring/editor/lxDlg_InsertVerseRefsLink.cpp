// The "Insert Verse References" dialog: a recogniser as lenient as typing needs, and a live preview of its reading.
#include "authoring/editor/lxDlg_InsertVerseRefsLink.h"

#include "authoring/editor/LXEditorDialog.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "library/LXModules.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString NothingRecognized = QStringLiteral("No verses recognized or incomplete reference.");

} // namespace

TFormInsertVerseRefs::TFormInsertVerseRefs(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormInsertVerseRefs"));
    setWindowTitle(QStringLiteral("Insert Verse References"));
    SetHelpContext(1704);
    if (ReferenceBible) {
        VerseParser = std::make_unique<TVerseLinkRegex>(*ReferenceBible, true, QStringList(), true, true, true, true);
        VerseParser->OutOfRangeChapters = pehAllow;
        VerseParser->OutOfRangeVerses = pehAllow;
        VerseParser->AllowBookSpans = false;
    }

    auto *explanation = new QLabel(
        QStringLiteral("Verse references are automatically linked when you save your entry in the editor. Recognized "
                       "verse references are shown as links in the Book and Commentary panels. It is usually "
                       "unnecessary to do any special tagging of verse references in the text.\n\nHowever, using the "
                       "Insert Verse References function can help if you are having difficulty specifying verse "
                       "references that the editor can recognize. Using this function will convert your references "
                       "to the standardized Lectrix format and tag them with pound symbols (#) to aid automatic verse "
                       "recognition."),
        this);
    explanation->setWordWrap(true);
    explanation->setTextFormat(Qt::PlainText);

    auto *enter = new QGroupBox(QStringLiteral("Enter References"), this);
    auto *enterLayout = new QVBoxLayout(enter);
    enterLayout->addWidget(new QLabel(QStringLiteral("Example: Gen 1:1,31; Ex 20:11"), enter));
    EditRefs = new QLineEdit(enter);
    EditRefs->setObjectName(QStringLiteral("EditRefs"));
    EditRefs->setMaxLength(255);
    enterLayout->addWidget(EditRefs);

    auto *recognized = new QGroupBox(QStringLiteral("Recognized as:"), this);
    auto *recognizedLayout = new QVBoxLayout(recognized);
    LabelPreview = new QLabel(recognized);
    LabelPreview->setObjectName(QStringLiteral("LabelPreview"));
    LabelPreview->setWordWrap(true);
    LabelPreview->setTextFormat(Qt::PlainText);
    LabelPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Three lines at most; a longer reading ends in an ellipsis.
    LabelPreview->setFixedHeight(LabelPreview->fontMetrics().lineSpacing() * 3 + 4);
    recognizedLayout->addWidget(LabelPreview);

    ContentLayout()->setContentsMargins(10, 10, 10, 6);
    ContentLayout()->addWidget(explanation);
    ContentLayout()->addWidget(enter);
    ContentLayout()->addWidget(recognized);
    connect(EditRefs, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
    resize(460, 380);
    UpdatePreview();
}

TFormInsertVerseRefs::~TFormInsertVerseRefs() = default;

QString TFormInsertVerseRefs::RefsEntered() const
{
    return EditRefs->text().trimmed();
}

void TFormInsertVerseRefs::SetRefsEntered(const QString &value)
{
    EditRefs->setText(value);
    EditRefs->selectAll();
}

QString TFormInsertVerseRefs::StandardizedRefs() const
{
    if (FRanges.empty() || !ReferenceBible)
        return {};
    return ReferenceBible->ReadableVerseRefs(FRanges, false, false, true, true);
}

void TFormInsertVerseRefs::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    PlaceOverEditor(this);
    UpdatePreview();
    EditRefs->setFocus();
}

void TFormInsertVerseRefs::resizeEvent(QResizeEvent *event)
{
    TovDlg_Base::resizeEvent(event);
    UpdatePreview();
}

void TFormInsertVerseRefs::UpdatePreview()
{
    FRanges.clear();
    if (VerseParser) {
        const QString text = EditRefs->text();
        VerseParser->ParseFullAndPartialLow(ToParseTextEx(text, text.size(), false, '~'), false);
        FRanges = VerseParser->GetAllParsedVerseRanges();
    }
    QString preview = NothingRecognized;
    if (!FRanges.empty())
        preview = ReferenceBible->ReadableVerseRefs(FRanges, true, false, true, true);
    const QFontMetrics metrics = LabelPreview->fontMetrics();
    const int room = std::max(1, LabelPreview->width() - 8) * 3;
    LabelPreview->setText(metrics.elidedText(preview, Qt::ElideRight, room));
    LabelPreview->setToolTip(preview == NothingRecognized ? QString() : preview);
    OKBtn->setEnabled(!FRanges.empty());
}
