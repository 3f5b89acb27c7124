// File links of module text: which targets open at once, which are refused and which are asked about, judged by
// name and by content.
#include "render/view/LXFileLinks.h"

#include "render/text/LXLink.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Checks the decision made before a linked local file is opened: open it, ask first, or refuse.
// Each test gets a fresh fixture with its own Folder, where Write creates small samples whose
// name, content and permissions agree or deliberately disagree. Url turns a path into the link
// form that DecideFileLink takes. A separate test covers the hook that receives the target of
// OpenLinkTarget.
class TFileLinksTest : public ::testing::Test
{
protected:
    QString Write(const QString &name, const QByteArray &bytes, bool executable = false)
    {
        const QString path = Folder.write(name, bytes);
        // Adds the execute bit to the rights the file already has, so it stays readable.
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }
    // With full encoding the blank in a name such as notes folder becomes %20, which the decision
    // has to decode again.
    static QString Url(const QString &path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

    TTestFolder Folder;
};

TEST_F(TFileLinksTest, TargetsByContent)
{
    QDir(Folder.path()).mkdir(QStringLiteral("notes folder"));
    const QString folder = Folder.file(QStringLiteral("notes folder"));
    const QString pdf = Write(QStringLiteral("map.pdf"), "%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
    const QString text = Write(QStringLiteral("notes.txt"), "Plain notes about Genesis.\n");
    // fromHex keeps zero bytes, which would end a plain string literal early.
    const QString image = Write(QStringLiteral("picture.png"), QByteArray::fromHex("89504E470D0A1A0A0000000D49484452"));
    const QString script = Write(QStringLiteral("innocent.pdf"), "#!/bin/sh\necho hello\n");
    // Name and content are harmless here; the execute bit alone must lead to refusal.
    const QString program = Write(QStringLiteral("tool"), "plain bytes\n", true);
    // The literal is split because E is a hexadecimal digit and would be read into the \x7F
    // escape. The length 7 is 4 characters plus 3 bytes.
    const QString elf = Write(QStringLiteral("document.txt"), QByteArray("\x7F"
                                                                         "ELF\x02\x01\x01",
                                                                         7) +
                                                                  QByteArray(64, '\0'));
    // The extension is judged without regard to case, and plain content does not save the file.
    const QString windowsName = Write(QStringLiteral("setup.EXE"), "plain bytes\n");
    const QString desktop = Write(QStringLiteral("open.txt"), "[Desktop Entry]\nType=Application\nExec=sh\n");
    const QString html = Write(QStringLiteral("page.html"), "<!DOCTYPE html><html><body>x</body></html>\n");
    const QString shellName = Write(QStringLiteral("notes.sh"), "echo hello\n");
    const QString openDocument =
        Write(QStringLiteral("letter.odt"), "PK\x03\x04\x14\0\0\0\0\0mimetypeapplication/vnd.oasis.opendocument.text");
    const QString word =
        Write(QStringLiteral("letter.doc"), QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'));
    const QString textAsWord = Write(QStringLiteral("plain.doc"), "Plain words only.\n");
    const QString readme = Write(QStringLiteral("README"), "Plain words without a name to go by.\n");
    const QString svg =
        Write(QStringLiteral("map.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>\n");
    const QString linkToProgram = Folder.file(QStringLiteral("harmless.pdf"));
    // ASSERT, because without the links the cases below would be testing missing files.
    ASSERT_TRUE(QFile::link(program, linkToProgram));
    const QString linkToPdf = Folder.file(QStringLiteral("map-link.pdf"));
    ASSERT_TRUE(QFile::link(pdf, linkToPdf));

    struct TCase
    {
        const char *Name;
        QString Url;
        TFileLinkAction Action;
    };
    // A bad sign in either name or content is enough to refuse: a script named .pdf and plain text
    // named .sh both fail. A mismatch without such a sign, like plain words named .doc, leads to a
    // question. A PNG opens at once but an SVG, which can hold script, does not. Links count as
    // what they point to, and a URL that is remote, has a host or is empty is refused.
    const TCase cases[] = {
        {"folder", Url(folder), TFileLinkAction::Open},
        {"text", Url(text), TFileLinkAction::Open},
        {"image", Url(image), TFileLinkAction::Open},
        {"plain text without a known name", Url(readme), TFileLinkAction::Open},
        {"PDF", Url(pdf), TFileLinkAction::Ask},
        {"OpenDocument text", Url(openDocument), TFileLinkAction::Ask},
        {"legacy Word document", Url(word), TFileLinkAction::Ask},
        {"plain text named as a Word document", Url(textAsWord), TFileLinkAction::Ask},
        {"SVG image", Url(svg), TFileLinkAction::Ask},
        {"HTML document", Url(html), TFileLinkAction::Ask},
        {"script named .pdf", Url(script), TFileLinkAction::Refuse},
        {"shell script name, plain text, not executable", Url(shellName), TFileLinkAction::Refuse},
        {"file with execute bit", Url(program), TFileLinkAction::Refuse},
        {"executable named .txt", Url(elf), TFileLinkAction::Refuse},
        {"program name", Url(windowsName), TFileLinkAction::Refuse},
        {"desktop entry", Url(desktop), TFileLinkAction::Refuse},
        {"link to a program", Url(linkToProgram), TFileLinkAction::Refuse},
        {"link to a PDF", Url(linkToPdf), TFileLinkAction::Ask},
        {"missing file", Url(Folder.file(QStringLiteral("gone.pdf"))), TFileLinkAction::Refuse},
        {"file URL with a host", QStringLiteral("file://server/share/map.pdf"), TFileLinkAction::Refuse},
        {"not a file URL", QStringLiteral("http://example.com/map.pdf"), TFileLinkAction::Refuse},
        {"no URL at all", QString(), TFileLinkAction::Refuse},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Action, DecideFileLink(c.Url).Action);
    }
    // The path handed back is that of the real file, not of the link.
    EXPECT_EQ(pdf, DecideFileLink(Url(linkToPdf)).Path);
}

TEST_F(TFileLinksTest, OpenHookSeesWhatWouldOpen)
{
    QStringList opened;
    const TLinkOpenHook previous = SetLinkOpenHook([&opened](const QString &target) { opened << target; });
    OpenLinkTarget(QStringLiteral("https://example.com/"));
    // The hook holds a reference to the local list, so the previous hook must be back in place
    // before the list goes out of scope.
    SetLinkOpenHook(previous);
    EXPECT_EQ(QStringList{QStringLiteral("https://example.com/")}, opened);
}

} // namespace
