// The set-bookmark dialog.
#include "shell/windows/lxDlg_Bookmark.h"

#include "contracts/ToolWindowPlacement.h"

#include <QButtonGroup>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int HelpContextBookmark = 1460;

} // namespace

TDlgBookmark::TDlgBookmark(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("DlgBookmark"));
    setWindowTitle(QStringLiteral("Set Bookmark"));
    SetHelpContext(HelpContextBookmark);
    LabelSetNo = new QLabel(this);
    LabelSetNo->setObjectName(QStringLiteral("LabelSetNo"));
    QFont bold = LabelSetNo->font();
    bold.setBold(true);
    LabelSetNo->setFont(bold);
    LabelCurrently = new QLabel(this);
    LabelCurrently->setObjectName(QStringLiteral("LabelCurrently"));
    // The default format guesses whether a text is markup; with plain text, a title containing
    // something like "<b>" is shown as it stands.
    LabelCurrently->setTextFormat(Qt::PlainText);
    RadioGroup = new QGroupBox(QStringLiteral(" Set To: "), this);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    auto *items = new QVBoxLayout(RadioGroup);
    // The group makes the three buttons exclusive, and the loop gives them the ids 0 to 2. Prepare
    // and Choice rely on these ids, so the order of the captions must not change alone.
    RadioItems = new QButtonGroup(this);
    const char *const captions[] = {"Passage", "Commentary", "Dictionary"};
    for (int i = 0; i < 3; ++i) {
        auto *item = new QRadioButton(QString::fromLatin1(captions[i]), RadioGroup);
        item->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        RadioItems->addButton(item, i);
        items->addWidget(item);
    }
    auto *note = new QLabel(QStringLiteral("Note: see the help file for tips on more easily setting bookmarks."), this);
    ContentLayout()->addWidget(LabelSetNo);
    ContentLayout()->addWidget(LabelCurrently);
    ContentLayout()->addWidget(RadioGroup);
    ContentLayout()->addWidget(note);
    ContentLayout()->setContentsMargins(12, 10, 12, 6);
}

// To be called before the dialog is shown: until then both labels are empty, the items have
// general captions and none is checked. preselected must be 0, 1 or 2, because the group returns
// null for another id.
void TDlgBookmark::Prepare(int number, const QString &currently, const QString &passage, const QString &commentary,
                           const QString &dictionary, int preselected)
{
    LabelSetNo->setText(QStringLiteral("Set Bookmark #%1").arg(number));
    LabelCurrently->setText(currently);
    // The order has to match the button ids: 0 passage, 1 commentary, 2 dictionary.
    const QString texts[] = {passage, commentary, dictionary};
    // "Law & Grace" is set as "Law && Grace" and drawn as "Law & Grace". The replacement works on
    // a copy, since replace() changes its string in place.
    for (int i = 0; i < 3; ++i)
        // Titles and module names are the user's text: an "&" is shown, never taken as a mnemonic.
        RadioItems->button(i)->setText(QString(texts[i]).replace(u'&', QStringLiteral("&&")));
    RadioItems->button(preselected)->setChecked(true);
}

// Gives -1 while no item is checked, which is the state before Prepare.
int TDlgBookmark::Choice() const
{
    return RadioItems->checkedId();
}

void TDlgBookmark::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    CentreOnMainWindow(*this);
}
