// "Search Words of Christ (KJV)": asks for the text of a search restricted to the red-letter words of Christ; the
// main window runs the search itself.
#pragma once

#include "engine/search/LXBibleSearchTypes.h"
#include "uikit/ovDlgBase.h"

class QLabel;
class TLXBibleModule;
class TRzMRUComboBox;

class TDlgSearchWordsOfChrist : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDlgSearchWordsOfChrist(QWidget *owner = nullptr);

    QLabel *Label1;
    // History "SearchWOC"; the caller focuses it before each showing and reads its text.
    TRzMRUComboBox *RzMruComboBox1;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    // "Do Search": closes with OK for a text that is not blank, else says so and stays open.
    void DoSearch();
};

// The words-of-Christ search of text: trimmed, words of Christ only, one phrase, the New Testament of bible.
TLXBibleSearchDataStruct WordsOfChristSearchRequest(const QString &text, const TLXBibleModule *bible);
