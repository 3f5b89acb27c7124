// The quick concordance's settings dialog.
#include "tools/concordance/lxDlg_QuickConcordanceSettings.h"

#include "settings/LXSettings.h"
#include "uikit/ovDialogSeams.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shows the default search method and word-form option of the quick concordance and writes them
// back when OK is chosen. Execute drives the order: Load copies the settings into the controls,
// the dialog runs, and Store writes back the values that differ. The settings themselves are
// globals, so a caller needs just the returned flag. Each caption's position is the radio button's
// id and the number kept in QuickConcordanceSearchDefault.
const char *const MethodCaptions[] = {"Verses with ALL words", "Verses with ANY word", "Verses with the PHRASE",
                                      "Verses matching BOOLEAN EXPRESSION"};
constexpr int PhraseMethod = 2;

} // namespace

// The hook is empty until assigned, and the returned reference lets a caller set it. Execute then
// calls it in place of the modal run.
std::function<void(TFormQuickConcordanceSettings &)> &TFormQuickConcordanceSettings::BeforeRun()
{
    static std::function<void(TFormQuickConcordanceSettings &)> hook;
    return hook;
}

TFormQuickConcordanceSettings::TFormQuickConcordanceSettings(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormQuickConcordanceSettings"));
    setWindowTitle(QStringLiteral("Quick Concordance Settings"));
    SetHelpContext(1738);
    QVBoxLayout *content = ContentLayout();
    auto *note = new QLabel(QStringLiteral(
        "These settings apply only to the Quick Concordance. Changes will take effect on the next search update. You "
        "may also use Advanced Search Expressions to specify more settings. See Help for details."));
    note->setWordWrap(true);
    content->addWidget(note);
    auto *methods = new QGroupBox(QStringLiteral("Default Search Method"));
    auto *methodLayout = new QVBoxLayout(methods);
    RadioGroupMethod = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(MethodCaptions)); ++i) {
        auto *radio = new QRadioButton(QString::fromLatin1(MethodCaptions[i]), methods);
        RadioGroupMethod->addButton(radio, i);
        methodLayout->addWidget(radio);
    }
    content->addWidget(methods);
    auto *options = new QGroupBox(QStringLiteral("Default Search Options"));
    auto *optionLayout = new QVBoxLayout(options);
    CheckBoxStemming = new QCheckBox(QStringLiteral("Find all word forms (English Stemming)"), options);
    CheckBoxStemming->setObjectName(QStringLiteral("CheckBoxStemming"));
    optionLayout->addWidget(CheckBoxStemming);
    content->addWidget(options);
    setMinimumWidth(380);
}

void TFormQuickConcordanceSettings::Load()
{
    // A setting outside 0 to 3 has no button, so the phrase method is shown for it: 7 checks
    // button 2 and FShownMethod becomes 2.
    const int method =
        QuickConcordanceSearchDefault >= 0 && QuickConcordanceSearchDefault < int(std::size(MethodCaptions))
            ? QuickConcordanceSearchDefault
            : PhraseMethod;
    RadioGroupMethod->button(method)->setChecked(true);
    CheckBoxStemming->setChecked(QuickConcordanceSearchStemming);
    FShownMethod = method;
}

bool TFormQuickConcordanceSettings::Store() const
{
    bool changed = false;
    // A stored value the dialog cannot show stays unless another method is chosen.
    const int method = RadioGroupMethod->checkedId();
    // checkedId is -1 with no button checked. With 7 stored and 2 shown, OK leaves 7 alone;
    // choosing 0 stores 0.
    if (method >= 0 && method != FShownMethod && method != QuickConcordanceSearchDefault) {
        QuickConcordanceSearchDefault = method;
        changed = true;
    }
    if (CheckBoxStemming->isChecked() != QuickConcordanceSearchStemming) {
        QuickConcordanceSearchStemming = CheckBoxStemming->isChecked();
        changed = true;
    }
    return changed;
}

bool TFormQuickConcordanceSettings::Execute(QWidget *ownerForm)
{
    TFormQuickConcordanceSettings dialog(ownerForm);
    dialog.Load();
    int result = mrNone;
    if (BeforeRun()) {
        BeforeRun()(dialog);
        // The hook leaves its answer in the dialog's modal result, as a button would.
        result = dialog.ModalResult();
    } else {
        result = ovShowModal(dialog);
    }
    // Store runs only after OK, so any other result leaves the settings untouched.
    return result == mrOk && dialog.Store();
}
