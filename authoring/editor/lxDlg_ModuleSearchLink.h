// The "Insert Module Search Link" dialog of the entry editor: a search expression in one Bible (within a passage),
// book or commentary, written as a link that runs the search when clicked; "Test" runs it at once.
#pragma once

#include "library/LXModules.h"
#include "uikit/ovDlgBase.h"

#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TLXModuleSelectButton;
class TlxPassageSelector;

class TFormModuleSearchLink : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormModuleSearchLink(QWidget *owner = nullptr);

    // Prepare the dialog for one kind of module: title, the kinds the module button offers, the module of the main
    // window's panel of that kind (none when there is none), and the range group shown for Bibles only.
    void InitializeBibles();
    void InitializeBooks();
    void InitializeCommentaries();

    TLXModuleRef Module() const { return FModule; }
    // The encoded link ("lectrix://search+KJV[r=gen1]/faith"); empty without an expression or a suitable module.
    QString Link() const;
    // The trimmed anchor field, or the expression field's text when that is empty.
    QString AnchorText() const;
    void SetAnchorText(const QString &value);

    TLXModuleSelectButton *LXModuleSelectButton1;
    QLineEdit *EditSearchExpression;
    QLineEdit *EditAnchorText;
    QGroupBox *GroupBoxRange;
    TlxPassageSelector *lxPassageSelector1;
    QPushButton *ButtonTest;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetModule(TLXModuleRef module);
    void ShowRange(bool show);
    void UpdateLink();
    void Test();
    void Confirm();
    // The passage field shows what the passage selector wrote itself.
    bool PassageShown() const;
    // The passage can be read (reported to the user when not); always for modules other than Bibles.
    bool PassageReadable();

    TLXModuleRef FModule;
    QString FLink;
    QString FPassageCaption;
};
