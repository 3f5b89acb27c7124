// The spell checker's options dialog.
#include "authoring/editor/lxDlg_SpellOptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormSpellOptions::TFormSpellOptions(QWidget *owner, TLXHunspellChecker &checker)
    : TovDlg_Base(owner), FChecker(checker)
{
    setObjectName(QStringLiteral("FormSpellOptions"));
    setWindowTitle(QStringLiteral("Spell Check Options"));
    // The guide's section on the entry editor.
    SetHelpContext(1480);
    const TLXSpellOptions &options = checker.Options();
    CheckBoxLiveSpelling = new QCheckBox(QStringLiteral("Check spelling as you type"), this);
    CheckBoxLiveSpelling->setChecked(options.LiveSpelling);
    auto *ignore = new QGroupBox(QStringLiteral("Ignore"), this);
    CheckBoxIgnoreUpperCase = new QCheckBox(QStringLiteral("Words in UPPERCASE"), ignore);
    CheckBoxIgnoreUpperCase->setChecked(options.IgnoreUpperCase);
    CheckBoxIgnoreMixedCase = new QCheckBox(QStringLiteral("Words with MiXed case"), ignore);
    CheckBoxIgnoreMixedCase->setChecked(options.IgnoreMixedCase);
    auto *ignoreLayout = new QVBoxLayout(ignore);
    ignoreLayout->addWidget(CheckBoxIgnoreUpperCase);
    ignoreLayout->addWidget(CheckBoxIgnoreMixedCase);

    GroupBoxCustomDictionary = new QGroupBox(QStringLiteral("Custom Dictionary"), this);
    ListBoxCustomWords = new QListWidget(GroupBoxCustomDictionary);
    ListBoxCustomWords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBoxCustomWords->addItems(checker.CustomWords());
    ListBoxCustomWords->setMinimumHeight(160);
    EditWord = new QLineEdit(GroupBoxCustomDictionary);
    ButtonAddWord = new QPushButton(QStringLiteral("&Add"), GroupBoxCustomDictionary);
    ButtonRemoveWord = new QPushButton(QStringLiteral("&Remove"), GroupBoxCustomDictionary);
    auto *words = new QGridLayout(GroupBoxCustomDictionary);
    words->addWidget(EditWord, 0, 0);
    words->addWidget(ButtonAddWord, 0, 1);
    words->addWidget(ListBoxCustomWords, 1, 0, 2, 1);
    words->addWidget(ButtonRemoveWord, 1, 1, Qt::AlignTop);
    GroupBoxCustomDictionary->setEnabled(checker.HasCustomDictionary());

    ContentLayout()->addWidget(CheckBoxLiveSpelling);
    ContentLayout()->addWidget(ignore);
    ContentLayout()->addWidget(GroupBoxCustomDictionary);

    connect(ButtonAddWord, &QPushButton::clicked, this, [this] { AddWord(); });
    connect(ButtonRemoveWord, &QPushButton::clicked, this, [this] { RemoveWords(); });
    connect(EditWord, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(ListBoxCustomWords, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

void TFormSpellOptions::AddWord()
{
    const QString word = EditWord->text().trimmed();
    if (word.isEmpty() || word.contains(u' '))
        return;
    if (ListBoxCustomWords->findItems(word, Qt::MatchExactly).isEmpty())
        ListBoxCustomWords->addItem(word);
    EditWord->clear();
}

void TFormSpellOptions::RemoveWords()
{
    for (QListWidgetItem *item : ListBoxCustomWords->selectedItems())
        delete item;
    UpdateButtons();
}

void TFormSpellOptions::UpdateButtons()
{
    const QString word = EditWord->text().trimmed();
    ButtonAddWord->setEnabled(!word.isEmpty() && !word.contains(u' '));
    ButtonRemoveWord->setEnabled(!ListBoxCustomWords->selectedItems().isEmpty());
}

void TFormSpellOptions::Apply()
{
    TLXSpellOptions options;
    options.LiveSpelling = CheckBoxLiveSpelling->isChecked();
    options.IgnoreUpperCase = CheckBoxIgnoreUpperCase->isChecked();
    options.IgnoreMixedCase = CheckBoxIgnoreMixedCase->isChecked();
    if (!(options == FChecker.Options()))
        FChecker.SetOptions(options);
    if (!FChecker.HasCustomDictionary())
        return;
    QStringList words;
    for (int i = 0; i < ListBoxCustomWords->count(); ++i)
        words << ListBoxCustomWords->item(i)->text();
    if (words != FChecker.CustomWords())
        FChecker.SetCustomWords(words);
}
