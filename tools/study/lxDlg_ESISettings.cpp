// The settings dialog of the English-Strong's indexer.
#include "tools/study/lxDlg_ESISettings.h"

#include "settings/LXSettings.h"
#include "uikit/ovDialogSeams.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shows the indexer's settings in a modal dialog and writes them back to the global ESI settings
// on OK. Execute runs the whole course: it builds the dialog, loads the globals into the controls,
// shows it and stores the changes. Its result tells the caller whether the index page has to be
// rebuilt. A hook kept in a function-local static can stand in for the modal show and supply the
// dialog result.
std::function<int(TFormESISettings &)> &ExecuteHook()
{
    static std::function<int(TFormESISettings &)> hook;
    return hook;
}

} // namespace

TFormESISettings::TFormESISettings(QWidget *owner)
    : TovDlg_Base(owner),
      CheckBoxIncludeDefinitions(new QCheckBox(QStringLiteral("Include lexicon glosses in results."), this)),
      CheckBoxStemming(new QCheckBox(QStringLiteral("Always find all word forms (English stemming)."), this)),
      CheckBoxIncludeVerseLinks(new QCheckBox(QStringLiteral("Include preview verse links in results, up to"), this)),
      SpinEditMaxVerses(new QSpinBox(this)),
      CheckBoxAutoExpand(new QCheckBox(QStringLiteral("Automatically expand result details."), this))
{
    setObjectName(QStringLiteral("FormESISettings"));
    setWindowTitle(QStringLiteral("English-Strong's Indexer Settings"));
    SetHelpContext(IndexerHelpContext);
    CheckBoxIncludeDefinitions->setObjectName(QStringLiteral("CheckBoxIncludeDefinitions"));
    CheckBoxStemming->setObjectName(QStringLiteral("CheckBoxStemming"));
    CheckBoxIncludeVerseLinks->setObjectName(QStringLiteral("CheckBoxIncludeVerseLinks"));
    SpinEditMaxVerses->setObjectName(QStringLiteral("SpinEditMaxVerses"));
    // The range also clamps what LoadSettings puts in: a stored 0 shows as 1, and OK then stores
    // 1.
    SpinEditMaxVerses->setRange(1, 50);
    CheckBoxAutoExpand->setObjectName(QStringLiteral("CheckBoxAutoExpand"));

    auto *links = new QHBoxLayout;
    links->addWidget(CheckBoxIncludeVerseLinks);
    links->addWidget(SpinEditMaxVerses);
    links->addWidget(new QLabel(QStringLiteral("links each item."), this));
    links->addStretch(1);
    QVBoxLayout *content = ContentLayout();
    content->setContentsMargins(12, 12, 12, 12);
    content->setSpacing(8);
    content->addWidget(CheckBoxIncludeDefinitions);
    content->addWidget(CheckBoxStemming);
    content->addLayout(links);
    content->addWidget(CheckBoxAutoExpand);
    content->addStretch(1);
    connect(CheckBoxIncludeVerseLinks, &QCheckBox::toggled, SpinEditMaxVerses, &QWidget::setEnabled);
}

void TFormESISettings::SetExecuteHook(std::function<int(TFormESISettings &dialog)> hook)
{
    ExecuteHook() = std::move(hook);
}

void TFormESISettings::LoadSettings()
{
    CheckBoxIncludeDefinitions->setChecked(ESI_IncludeGloss);
    CheckBoxStemming->setChecked(ESI_Stemming);
    CheckBoxIncludeVerseLinks->setChecked(ESI_VerseLinks);
    SpinEditMaxVerses->setValue(ESI_VerseLinkMax);
    // Set explicitly, because toggled fires only on a change. A box that was already unchecked
    // would leave the number enabled.
    SpinEditMaxVerses->setEnabled(ESI_VerseLinks);
    CheckBoxAutoExpand->setChecked(ESI_AutoExpand);
}

bool TFormESISettings::StoreSettings()
{
    bool rebuild = false;
    // Writes a setting only when its box differs, and one difference is enough to ask for a
    // rebuild.
    const auto store = [&rebuild](bool &setting, const QCheckBox *box) {
        if (setting != box->isChecked()) {
            setting = box->isChecked();
            rebuild = true;
        }
    };
    store(ESI_IncludeGloss, CheckBoxIncludeDefinitions);
    store(ESI_Stemming, CheckBoxStemming);
    store(ESI_AutoExpand, CheckBoxAutoExpand);
    store(ESI_VerseLinks, CheckBoxIncludeVerseLinks);
    if (ESI_VerseLinkMax != SpinEditMaxVerses->value()) {
        ESI_VerseLinkMax = SpinEditMaxVerses->value();
        // The limit matters only while links are shown. Going from 5 to 10 with links off is
        // stored but asks for no rebuild.
        rebuild = rebuild || ESI_VerseLinks;
    }
    return rebuild;
}

bool TFormESISettings::Execute(QWidget *ownerForm)
{
    TFormESISettings dialog(ownerForm);
    dialog.LoadSettings();
    const int result = ExecuteHook() ? ExecuteHook()(dialog) : ovShowModal(dialog);
    // Any result but OK skips StoreSettings and leaves the globals untouched. False therefore
    // means cancelled or nothing to rebuild.
    return result == mrOk && dialog.StoreSettings();
}
