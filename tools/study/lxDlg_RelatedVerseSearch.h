// The "Find Related Verses" dialog: the distinct words of a passage (or of a verse list) with the number of Bible
// verses holding each; ticked words are searched live with ANY or ALL, and "Do Search" loads the verses found.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "uikit/ovFormBase.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeView;
class TLXBibleModule;
class TLXModuleSelectButton;
class TovEdit;

// The word list: a group row "Word" / "Verse Count" that cannot be ticked, then one checkable row per word.
class TRelatedWordsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct TRow
    {
        QString Word;
        int32_t Count = 0;
        bool Checked = false;
    };

    explicit TRelatedWordsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Replaces the rows, none ticked.
    void SetRows(std::vector<TRow> rows);
    // Rows below the group row.
    const std::vector<TRow> &Rows() const { return FRows; }
    // Toggles the word of a model row (not the group row).
    void Toggle(int row);
    void SetChecked(int wordIndex, bool checked);
    void ClearChecks();
    // The ticked words in list order.
    QStringList CheckedWords() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void ChecksChanged();

private:
    std::vector<TRow> FRows;
};

// The interface of the one dialog.
class ILXRelatedVerseSearch
{
public:
    // The words of vrl in bible; fromSearchResults: the ranges come from a verse list (no passage edit).
    virtual void SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromSearchResults) = 0;
    virtual int ShowModal() = 0;

protected:
    virtual ~ILXRelatedVerseSearch() = default;
};

class TDlgRelatedVerseSearch : public TovForm_Base, public ILXRelatedVerseSearch
{
    Q_OBJECT

public:
    explicit TDlgRelatedVerseSearch(QWidget *owner = nullptr);
    ~TDlgRelatedVerseSearch() override;

    void SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromSearchResults) override;
    int ShowModal() override { return TovForm_Base::ShowModal(); }

    TLXBibleModule *Bible() const { return FBible; }
    const TVerseList &SearchResults() const { return FSearchResults; }
    const TLXBibleSearchDataStruct &SearchData() const { return FSearchData; }
    const TVerseRangeList &WordListVerses() const { return FWordListVerses; }
    QString StatusText() const;
    // Takes the passage typed in the edit (Enter); false with the message shown when it holds no reference.
    bool TakePassageText();
    // A text dropped on the passage edit: its first 20 references become the passage; false (a beep) without any.
    bool DropText(const QString &text);

    QLabel *LabelVP;
    TovEdit *EditPassage;
    QTreeView *CBLWordList;
    TRelatedWordsModel *WordListModel;
    QCheckBox *CheckBoxSortVerseFreq;
    TLXModuleSelectButton *LXModuleSelectButton1;
    QRadioButton *RadioButtonOR;
    QRadioButton *RadioButtonAND;
    QCheckBox *CheckBoxStemming;
    QCheckBox *CheckBoxFilter;
    QLabel *LabelStatus;
    QPushButton *ButtonCancel;
    QPushButton *ButtonOK;
    QMenu *PopupMenuWordList;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildControls();
    void BuildWordList(const TVerseRangeList &ranges);
    void ShowWordList();
    void UpdateStatus();
    void RunSearch();
    void DoSearch();
    void ModuleSelected(TLXBibleModule *bible);
    bool EnglishBible() const;
    QString PassageText(const TVerseRangeList &ranges) const;

    TLXBibleModule *FBible = nullptr;
    bool FFromSearchResults = false;
    TVerseRangeList FWordListVerses;
    // The distinct words with their whole-Bible verse counts, alphabetical.
    std::vector<TRelatedWordsModel::TRow> FWordList;
    TVerseList FSearchResults;
    bool FUnfilteredMatch = false;
    bool FIgnoreUserChanges = false;
    QString FLabelVPOriginalCaption;
    TLXBibleSearchDataStruct FSearchData;
};

// The one dialog, made on the first request (no owner).
ILXRelatedVerseSearch *GetRelatedVerseSearchForm();
TDlgRelatedVerseSearch *GetRelatedVerseSearchDialog();
void FreeRelatedVerseSearchForm();
// SetData, then ShowModal.
void ShowRelatedVerseSearch(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromSearchResults);
