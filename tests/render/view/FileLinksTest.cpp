// File links of module text: which targets open at once, which are refused and which are asked about.
#include "render/view/LXFileLinks.h"

#include "render/text/LXLink.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class TFileLinksTest : public ::testing::Test
{
protected:
    QString Write(const QString &name, const QByteArray &bytes, bool executable = false)
    {
        const QString path = Folder.write(name, bytes);
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }
    static QString Url(const QString &path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

    TTestFolder Folder;
};

TEST_F(TFileLinksTest, TargetsByContent)
{
    QDir(Folder.path()).mkdir(QStringLiteral("notes folder"));
    const QString folder = Folder.file(QStringLiteral("notes folder"));
    const QString pdf = Write(QStringLiteral("map.pdf"), "%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
    const QString text = Write(QStringLiteral("notes.txt"), "Plain notes about Genesis.\n");
    const QString image = Write(QStringLiteral("picture.png"), QByteArray::fromHex("89504E470D0A1A0A0000000D49484452"));
    const QString script = Write(QStringLiteral("innocent.pdf"), "#!/bin/sh\necho hello\n");
    const QString program = Write(QStringLiteral("tool"), "plain bytes\n", true);
    const QString elf = Write(QStringLiteral("document.txt"), QByteArray("\x7F"
                                                                         "ELF\x02\x01\x01",
                                                                         7) +
                                                                  QByteArray(64, '\0'));
    const QString windowsName = Write(QStringLiteral("setup.EXE"), "plain bytes\n");
    const QString desktop = Write(QStringLiteral("open.txt"), "[Desktop Entry]\nType=Application\nExec=sh\n");
    const QString html = Write(QStringLiteral("page.html"), "<!DOCTYPE html><html><body>x</body></html>\n");
    const QString linkToProgram = Folder.file(QStringLiteral("harmless.pdf"));
    ASSERT_TRUE(QFile::link(program, linkToProgram));
    const QString linkToPdf = Folder.file(QStringLiteral("map-link.pdf"));
    ASSERT_TRUE(QFile::link(pdf, linkToPdf));

    struct TCase
    {
        const char *Name;
        QString Url;
        TFileLinkAction Action;
    };
    const TCase cases[] = {
        {"folder", Url(folder), TFileLinkAction::Open},
        {"PDF", Url(pdf), TFileLinkAction::Open},
        {"text", Url(text), TFileLinkAction::Open},
        {"image", Url(image), TFileLinkAction::Open},
        {"script named .pdf", Url(script), TFileLinkAction::Refuse},
        {"file with execute bit", Url(program), TFileLinkAction::Refuse},
        {"executable named .txt", Url(elf), TFileLinkAction::Refuse},
        {"program name", Url(windowsName), TFileLinkAction::Refuse},
        {"desktop entry", Url(desktop), TFileLinkAction::Refuse},
        {"link to a program", Url(linkToProgram), TFileLinkAction::Refuse},
        {"link to a PDF", Url(linkToPdf), TFileLinkAction::Open},
        {"HTML document", Url(html), TFileLinkAction::Ask},
        {"missing file", Url(Folder.file(QStringLiteral("gone.pdf"))), TFileLinkAction::Refuse},
        {"file URL with a host", QStringLiteral("file://server/share/map.pdf"), TFileLinkAction::Refuse},
        {"not a file URL", QStringLiteral("http://example.com/map.pdf"), TFileLinkAction::Refuse},
        {"no URL at all", QString(), TFileLinkAction::Refuse},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Action, DecideFileLink(c.Url).Action);
    }
    EXPECT_EQ(pdf, DecideFileLink(Url(linkToPdf)).Path);
}

TEST_F(TFileLinksTest, OpenHookSeesWhatWouldOpen)
{
    QStringList opened;
    const TLinkOpenHook previous = SetLinkOpenHook([&opened](const QString &target) { opened << target; });
    OpenLinkTarget(QStringLiteral("https://example.com/"));
    SetLinkOpenHook(previous);
    EXPECT_EQ(QStringList{QStringLiteral("https://example.com/")}, opened);
}

} // namespace
