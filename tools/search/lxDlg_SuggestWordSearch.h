// "Word not found": offered when a Bible search found nothing, it lists suggested words or phrases and returns the
// user's choice as a new search text.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "uikit/ovDlgBase.h"

#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
struct TLXBibleSearchDataStruct;

class TDlgSuggestSearch : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDlgSuggestSearch(QWidget *owner = nullptr);

    // The list shows the strings, the first selected; an empty list stays empty.
    void SetSuggestions(const QStringList &strings);
    // The label: what was not found where, and what to do.
    void SetInfo(const TLXBibleSearchDataStruct &searchData, bool wantScopeTag);

    // The choice, made when the dialog closes.
    QString Selected;

    QLabel *HTMLabel1;
    QListWidget *ListBox1;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void UpdateSearchButton();
};

// Shows the dialog modally over owner with the suggestions; the chosen text after "Search", else empty.
QString ShowSearchSuggestions(QWidget *owner, const QStringList &strings, const TLXBibleSearchDataStruct &searchData,
                              bool wantScopeTag);

// The search text of chosen rows: in list order, joined by " | ", a row with a blank in double quotes (unless it is
// quoted already), the whole trimmed.
QString SuggestionSelectionText(const QStringList &selectedRows);
// The label's HTML (text and title escaped). With a scope tag and ranges other than wholeBible the readable ranges
// follow the title in parentheses, cut to 15 characters with an ellipsis.
QString SuggestionInfoHtml(const QString &searchText, const QString &bibleShortTitle, const QString &scopeTag);
QString SuggestionScopeTag(const TLXBibleSearchDataStruct &searchData, const TVerseRangeList &wholeBible);
