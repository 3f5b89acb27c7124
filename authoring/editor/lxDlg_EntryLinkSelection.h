// The "Insert Module Entry Link" dialog of the entry editor: a book or commentary and one of its entries (a title,
// or for a commentary a verse reference), with the link's visible text.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "uikit/ovDlgBase.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class TLXDictionaryModule;
class TLXModuleSelectButton;
class TVerseLinkRegex;
class TovVirtualComboEdit;

class TFormEntryLinkSelection : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormEntryLinkSelection(QWidget *owner = nullptr);
    ~TFormEntryLinkSelection() override;

    // Shows the module (a book or commentary) without the button's event and fills the entry list.
    void SetSelectedModule(TLXDictionaryModule *module);
    TLXDictionaryModule *Module() const { return FModule; }
    // The entry chosen as shown: the title of a book entry, the readable reference of a commentary entry; empty when
    // none is chosen.
    QString SelectedEntry() const { return FSelectedEntry; }
    // False: the module is fixed, shown as a read-only label instead of the module button.
    bool ModuleSelectable() const;
    void SetModuleSelectable(bool value);

    bool Loading = false;
    bool SelectionInitialized = false;

    QGroupBox *GroupBoxModule;
    TLXModuleSelectButton *LXModuleSelectButton1;
    QLabel *RzLabelReadOnlyModule;
    TovVirtualComboEdit *LXVirtualComboEdit1;
    QLineEdit *EditAnchorText;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void UpdateEntryList();
    // The global verse number of each entry of a commentary, in title order (0 for a slot without an entry).
    const TVerseList &ModuleCommentsVerseList();
    QString ItemText(int index);
    bool Suggestions(const QStringList &list, std::vector<int> &suggestList, const QString &text);
    void TextChanged();
    void UnmatchedEntry();

    TLXDictionaryModule *FModule = nullptr;
    QString FSelectedEntry;
    QStringList FTitles;
    TVerseList FModuleCommentsVerseList;
    std::unique_ptr<TVerseLinkRegex> FVerseParseForSuggestionDropDown;
};
