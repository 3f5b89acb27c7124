// The "Word not found" dialog and its texts.
#include "tools/search/lxDlg_SuggestWordSearch.h"

#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "platform/SysUtils.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Offers replacement words after a search without a match and turns the chosen rows into a new
// search text. ShowSearchSuggestions drives it: it fills the list, sets the message, runs the
// dialog and returns the choice. The choice is gathered in hideEvent, so Selected is valid only
// once the dialog has closed. The Search button follows the selection in the list, and the text
// functions at the end use no widgets.
TDlgSuggestSearch::TDlgSuggestSearch(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("DlgSuggestSearch"));
    setWindowTitle(QStringLiteral("Word not found"));
    HTMLabel1 = new QLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setTextFormat(Qt::RichText);
    HTMLabel1->setWordWrap(true);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ContentLayout()->setContentsMargins(12, 12, 12, 8);
    ContentLayout()->setSpacing(8);
    ContentLayout()->addWidget(HTMLabel1);
    ContentLayout()->addWidget(ListBox1, 1);
    OKBtn->setText(QStringLiteral("Search"));
    QFont bold = OKBtn->font();
    bold.setBold(true);
    OKBtn->setFont(bold);
    HelpBtn->hide();
    resize(380, 330);
    setFixedSize(size());
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TDlgSuggestSearch::UpdateSearchButton);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { SetModalResult(mrOk); });
    UpdateSearchButton();
}

void TDlgSuggestSearch::SetSuggestions(const QStringList &strings)
{
    ListBox1->clear();
    ListBox1->addItems(strings);
    // Selecting the first row lets the user search at once; an empty list has no row 0 to select.
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    // Clearing the list can drop the selection without itemSelectionChanged, so the button is
    // updated directly.
    UpdateSearchButton();
}

// The scope tag needs both the caller's wish and the helper that knows the whole Bible's ranges;
// otherwise it stays empty. Without a Bible the title is empty too.
void TDlgSuggestSearch::SetInfo(const TLXBibleSearchDataStruct &searchData, bool wantScopeTag)
{
    QString scopeTag;
    if (wantScopeTag && BibleInfoHelperIntf)
        scopeTag = SuggestionScopeTag(searchData, BibleInfoHelperIntf->BIHGetPassageVRL(
                                                      bipEntireBible, const_cast<TLXBibleModule *>(searchData.Bible)));
    HTMLabel1->setText(
        SuggestionInfoHtml(searchData.Text, searchData.Bible ? searchData.Bible->ShortTitle() : QString(), scopeTag));
}

void TDlgSuggestSearch::UpdateSearchButton()
{
    OKBtn->setEnabled(!ListBox1->selectedItems().isEmpty());
}

void TDlgSuggestSearch::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    ListBox1->setFocus(Qt::OtherFocusReason);
}

void TDlgSuggestSearch::hideEvent(QHideEvent *event)
{
    // Walks the rows by index to get list order, which selectedItems() does not promise.
    QStringList rows;
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i)->isSelected())
            rows << ListBox1->item(i)->text();
    }
    Selected = SuggestionSelectionText(rows);
    TovDlg_Base::hideEvent(event);
}

QString ShowSearchSuggestions(QWidget *owner, const QStringList &strings, const TLXBibleSearchDataStruct &searchData,
                              bool wantScopeTag)
{
    TDlgSuggestSearch dialog(owner);
    dialog.SetSuggestions(strings);
    dialog.SetInfo(searchData, wantScopeTag);
    // Selected is filled on Cancel as well, so the result must be checked before it is used.
    if (dialog.ShowModal() != mrOk)
        return QString();
    return dialog.Selected;
}

QString SuggestionSelectionText(const QStringList &selectedRows)
{
    QStringList parts;
    for (const QString &row : selectedRows) {
        // The length test keeps a row that is a single quote mark from counting as quoted. The
        // rows living water and light give "living water" | light.
        const bool quoted = row.size() >= 2 && row.startsWith(u'"') && row.endsWith(u'"');
        parts << (row.contains(u' ') && !quoted ? u'"' + row + u'"' : row);
    }
    return Trim(parts.join(QStringLiteral(" | ")));
}

QString SuggestionInfoHtml(const QString &searchText, const QString &bibleShortTitle, const QString &scopeTag)
{
    // One arg call with all three texts replaces the markers in a single pass, so a "%2" typed by
    // the user stays as it is.
    return QStringLiteral(
               "<b>%1</b> was not found in the <b>%2%3</b>.<br><br>However, the following word(s) may be what "
               "you are looking for. Select an item and click Search to perform a new search, or click "
               "Cancel to end your search now.")
        .arg(searchText.toHtmlEscaped(), bibleShortTitle.toHtmlEscaped(), scopeTag.toHtmlEscaped());
}

QString SuggestionScopeTag(const TLXBibleSearchDataStruct &searchData, const TVerseRangeList &wholeBible)
{
    // A search of the whole Bible needs no tag, nor does one without ranges.
    if (!searchData.Bible || searchData.Ranges.empty() || VerseRangeListsEqual(searchData.Ranges, wholeBible))
        return QString();
    QString refs = searchData.Bible->ReadableVerseRefs(searchData.Ranges, false, true, false, true);
    // A text of 20 characters becomes its first 14 plus the ellipsis, 15 in all; one of exactly 15
    // is left whole.
    if (refs.size() > 15) {
        refs.truncate(15);
        refs[14] = QChar(0x2026);
    }
    // The leading blank belongs to the tag because the message puts it directly after the title.
    return QStringLiteral(" (") + refs + u')';
}
