// The dialog seams: the text prompt as a user answers it (typed text and OK, Escape), a hook answering in its place,
// and message boxes that show data as plain text.
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs act on the modal window once its event loop turns.
void OnModal(const std::function<void(QWidget *modal)> &act)
{
    QTimer::singleShot(0, qApp, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

} // namespace

TEST(DialogSeams, TextPromptReturnsTheTypedTextOnOkOnly)
{
    QString value = QStringLiteral("unchanged");
    OnModal([](QWidget *modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Rename <b>Greek</b>"));
        auto *label = modal->findChild<QLabel *>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), QStringLiteral("Enter the new name for this set:"));
        auto *edit = modal->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("Greek"));
        EXPECT_EQ(edit->selectedText(), QStringLiteral("Greek"));
        QTest::keyClicks(edit, QStringLiteral("Hebrew"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(ovTextPrompt(nullptr,
                             {QStringLiteral("Rename <b>Greek</b>"), QStringLiteral("Enter the new name for this set:"),
                              QStringLiteral("Greek")},
                             value));
    EXPECT_EQ(value, QStringLiteral("Hebrew"));

    OnModal([](QWidget *modal) {
        QTest::keyClicks(modal->findChild<QLineEdit *>(), QStringLiteral("ignored"));
        QTest::keyClick(modal->findChild<QLineEdit *>(), Qt::Key_Escape);
    });
    EXPECT_FALSE(ovTextPrompt(nullptr, {QStringLiteral("New"), QStringLiteral("Name?"), QString()}, value));
    EXPECT_EQ(value, QStringLiteral("Hebrew"));
}

TEST(DialogSeams, HookAnswersInPlaceOfThePrompt)
{
    std::vector<TovTextPromptRequest> asked;
    const TovTextPromptHook previous = SetTextPromptHook([&](const TovTextPromptRequest &request, QString &value) {
        asked.push_back(request);
        value = request.Value + QStringLiteral("!");
        return true;
    });
    QString value;
    EXPECT_TRUE(
        ovTextPrompt(nullptr, {QStringLiteral("Caption"), QStringLiteral("Prompt"), QStringLiteral("x")}, value));
    EXPECT_EQ(value, QStringLiteral("x!"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Caption, QStringLiteral("Caption"));
    SetTextPromptHook(previous);
}

TEST(DialogSeams, MessageBoxShowsDataAsPlainTextWhenAsked)
{
    TovMessageBoxRequest request;
    request.Caption = QStringLiteral("Lectrix");
    request.Text = QStringLiteral("Delete \"<b>Greek</b>?\"");
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    request.DefaultButton = QMessageBox::No;
    request.TextFormat = Qt::PlainText;
    OnModal([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), QStringLiteral("Delete \"<b>Greek</b>?\""));
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(ovMessageBox(nullptr, request), QMessageBox::No);
}
