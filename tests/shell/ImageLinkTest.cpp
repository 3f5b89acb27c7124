// Image links of module text through the real link dispatch into the image viewer.
#include "render/text/LXLink.h"
#include "shell/LXLinkDispatch.h"
#include "shell/windows/lxForm_ImageView.h"
#include "tests/shell/ShellFixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Sends links through a real dispatcher whose image hook selects the picture in a real viewer,
// then checks the picture shown and the message boxes raised. The pictures are small files written
// below an Images folder, which the viewer is given as its root. Each link gets its own
// dispatcher, so the hook must be set before the first one is loaded.
class ImageLinkTest : public TShellLibraryTest
{
protected:
    void AddPicture(const QString &name)
    {
        const QString path = Folder.file(QStringLiteral("Images/") + name);
        // QImage::save does not create missing folders, so the subfolder of the name is made
        // first.
        QDir().mkpath(QFileInfo(path).path());
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(path, "PNG"));
    }

    void Load(const QString &link)
    {
        TLXLinkDispatcher dispatcher(*Main, Hooks);
        dispatcher.LoadResourceLink(link, false, true, nullptr);
    }

    TTestFolder Folder;
    TLXLinkDispatchHooks Hooks;
};

} // namespace

TEST_F(ImageLinkTest, LinksOpenTheirPictureAndUnknownOnesSaySo)
{
    AddPicture(QStringLiteral("Maps/Jerusalem.png"));
    // The space in the name makes the encoded link differ from the plain one.
    AddPicture(QStringLiteral("Maps/Map 10.png"));
    TImageViewForm viewer(Folder.file(QStringLiteral("Images")), nullptr);
    Hooks.SelectImage = [&viewer](const QString &name) { return viewer.SelectImage(name); };

    Load(QStringLiteral("lectrix://image/Maps/Jerusalem.png"));
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.CurrentImageLink(), QStringLiteral("lectrix://image/Maps/Jerusalem.png"));
    // A link as module text writes it (encoded), and a legacy one.
    Load(QStringLiteral("lectrix://image/") + LinkEncode(QStringLiteral("Maps/Map 10.png")));
    EXPECT_EQ(viewer.CurrentImageName(), QStringLiteral("Map 10"));
    Load(QStringLiteral("lximage:Maps/Jerusalem.png"));
    EXPECT_EQ(viewer.CurrentImageName(), QStringLiteral("Jerusalem"));
    // No box may have appeared so far, so the one checked next belongs to the missing picture.
    EXPECT_TRUE(Answers->MessageBoxes.empty());

    Load(QStringLiteral("lectrix://image/Maps/Bethlehem.png"));
    EXPECT_EQ(Answers->Texts(), QStringList{QStringLiteral("Error: Image not found.")});
    // A link that fails leaves the picture shown before in place.
    EXPECT_EQ(viewer.CurrentImageName(), QStringLiteral("Jerusalem"));
}
