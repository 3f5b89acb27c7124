// The copyright and licence dialog.
#include "shell/windows/lxDlg_CopyrightInfo.h"

#include "shell/windows/LXVersionInfo.h"
#include "shell/windows/LXWindowsResources.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString TDlgCopyrightInfo::CopyrightText()
{
    const QString licence = ShellWindowsText(QStringLiteral("LICENSE"));
    // The licence's own copyright line is the program's.
    QString copyright;
    // The first matching line wins. The test is case-sensitive and sees the line untrimmed, so an
    // indented line does not count; with no match the second line of the text stays empty.
    for (const QString &line : licence.split(u'\n'))
        if (line.startsWith(QStringLiteral("Copyright"))) {
            copyright = line.trimmed();
            break;
        }
    // The empty strings become the blank lines between the sections.
    return QStringList{ProgramTitle(), copyright,
                       QString(),      licence.trimmed(),
                       QString(),      ShellWindowsText(QStringLiteral("third-party-notices.txt")).trimmed()}
        .join(u'\n');
}

TDlgCopyrightInfo::TDlgCopyrightInfo(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("DlgCopyrightInfo"));
    setWindowTitle(QStringLiteral("Copyright and License Information"));
    CancelBtn->hide();
    HelpBtn->hide();
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setPlainText(CopyrightText());
    ContentLayout()->addWidget(Memo1);
    resize(640, 520);
}
