// The spelling dialog.
#include "render/view/LXSpellingDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

TLXSpellingDialog::TAnswerHook &AnswerHook()
{
    static TLXSpellingDialog::TAnswerHook hook;
    return hook;
}

} // namespace

TLXSpellingDialog::TAnswerHook TLXSpellingDialog::SetAnswerHook(TAnswerHook hook)
{
    TAnswerHook previous = std::move(AnswerHook());
    AnswerHook() = std::move(hook);
    return previous;
}

TLXSpellingDialog::TLXSpellingDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SpellingDialog"));
    setWindowTitle(QStringLiteral("Spelling"));
    LabelWord = new QLabel(this);
    EditChangeTo = new QLineEdit(this);
    ListSuggestions = new QListWidget(this);
    ButtonChange = new QPushButton(QStringLiteral("&Change"), this);
    auto *ignore = new QPushButton(QStringLiteral("&Ignore"), this);
    auto *ignoreAll = new QPushButton(QStringLiteral("Ignore &All"), this);
    auto *add = new QPushButton(QStringLiteral("Add to &Dictonary"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Not in dictionary:"), this), 0, 0);
    grid->addWidget(LabelWord, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Change to:"), this), 1, 0);
    grid->addWidget(EditChangeTo, 1, 1);
    grid->addWidget(ListSuggestions, 2, 0, 5, 2);
    grid->addWidget(ButtonChange, 1, 2);
    grid->addWidget(ignore, 2, 2);
    grid->addWidget(ignoreAll, 3, 2);
    grid->addWidget(add, 4, 2);
    grid->addWidget(cancel, 5, 2);
    connect(ListSuggestions, &QListWidget::currentTextChanged, EditChangeTo, &QLineEdit::setText);
    const auto choose = [this](TAction action) {
        FAction = action;
        accept();
    };
    connect(ButtonChange, &QPushButton::clicked, this, [choose] { choose(Change); });
    connect(ignore, &QPushButton::clicked, this, [choose] { choose(Ignore); });
    connect(ignoreAll, &QPushButton::clicked, this, [choose] { choose(IgnoreAll); });
    connect(add, &QPushButton::clicked, this, [choose] { choose(AddToDictionary); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TLXSpellingDialog::TChoice TLXSpellingDialog::Ask(const QString &word, const QStringList &suggestions)
{
    if (AnswerHook())
        return AnswerHook()(word, suggestions);
    LabelWord->setText(QStringLiteral("<b>%1</b>").arg(word.toHtmlEscaped()));
    ListSuggestions->clear();
    ListSuggestions->addItems(suggestions);
    EditChangeTo->setText(suggestions.value(0, word));
    FAction = Cancel;
    if (exec() != QDialog::Accepted)
        return {};
    return {FAction, EditChangeTo->text()};
}
