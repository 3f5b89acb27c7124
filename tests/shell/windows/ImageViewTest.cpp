// The image viewer on fixture folders: names and links, order, the Images menu, zoom, bad pictures and folders, copy,
// print and the link for the editor.
#include "contracts/lxIntf_Editor.h"
#include "shell/windows/lxForm_ImageView.h"
#include "tests/shell/windows/ImageFixture.h"
#include "tests/support/PrintDialogAnswer.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeEditor.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/OpenModules.h"
#include "uikit/VqImageBox.h"
#include "uikit/ovVirtualStringTree.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class ImageView : public ::testing::Test
{
protected:
    TFakeMain Main;
    TDialogAnswers Answers;
    TImageFolder Folder;

    // The names of a folder node's entries as the tree shows them.
    QStringList TreeNames(const TImageViewForm &viewer, const QModelIndex &parent) const
    {
        QStringList names;
        const QAbstractItemModel *model = viewer.Tree->model();
        for (int row = 0; row < model->rowCount(parent); ++row)
            names.append(model->index(row, 0, parent).data().toString());
        return names;
    }
};

} // namespace

TEST_F(ImageView, NamesLinksAndTheirOrder)
{
    Folder.AddPicture(QStringLiteral("Maps/Jerusalem.png"), QSize(40, 30));
    Folder.AddPicture(QStringLiteral("Maps/Map 9.png"));
    Folder.AddPicture(QStringLiteral("Maps/Map 10.jpg"));
    Folder.AddPicture(QStringLiteral("Maps/map 2.jpeg"));
    Folder.AddPicture(QStringLiteral(".png"));
    Folder.AddPicture(QStringLiteral("a.b.jpg"));
    const TImageScan scan = ScanImageFolder(Folder.ImagePath());
    EXPECT_EQ(scan.TotalRealImages, 6);
    EXPECT_EQ(scan.Root->LinkName, QStringLiteral("Images"));
    QStringList rootNames;
    for (const TImageNode *node : scan.Root->ChildNodes)
        rootNames.append(node->DisplayName);
    // A name that is only an extension stays whole; "a.b.jpg" loses its last extension only.
    EXPECT_EQ(rootNames, (QStringList{QStringLiteral(".png"), QStringLiteral("a.b"), QStringLiteral("Maps")}));
    const TImageNode *maps = scan.Root->ChildNodes[2];
    QStringList mapNames;
    QStringList mapLinks;
    for (const TImageNode *node : maps->ChildNodes) {
        mapNames.append(node->DisplayName);
        mapLinks.append(node->LinkName);
    }
    // Numbers in names count as numbers, case is ignored.
    EXPECT_EQ(mapNames, (QStringList{QStringLiteral("Jerusalem"), QStringLiteral("map 2"), QStringLiteral("Map 9"),
                                     QStringLiteral("Map 10")}));
    EXPECT_EQ(mapLinks.front(), QStringLiteral("Maps/Jerusalem.png"));
    EXPECT_TRUE(ImageNameLess(QStringLiteral("Map 9"), QStringLiteral("Map 10")));
    EXPECT_TRUE(ImageNameLess(QStringLiteral("A"), QStringLiteral("a")));

    TImageViewForm viewer(Folder.ImagePath(), nullptr);
    EXPECT_EQ(TreeNames(viewer, viewer.Tree->model()->index(0, 0)), rootNames);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("No image selected - Lectrix Image Viewer"));
    EXPECT_TRUE(viewer.SelectImage(QStringLiteral("maps\\JERUSALEM.png")));
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.CurrentImageLink(), QStringLiteral("lectrix://image/Maps/Jerusalem.png"));
    EXPECT_EQ(viewer.CurrentImageName(), QStringLiteral("Jerusalem"));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Jerusalem - Lectrix Image Viewer"));
    EXPECT_EQ(viewer.VqImageBox1->ImageWidth(), 40);
    EXPECT_FALSE(viewer.SelectImage(QStringLiteral("Maps/Bethlehem.png")));
    // A folder's link selects the folder: no picture.
    EXPECT_TRUE(viewer.SelectImage(QStringLiteral("Maps")));
    EXPECT_TRUE(viewer.CurrentImageLink().isEmpty());
    EXPECT_EQ(viewer.PanelText(), QStringLiteral("Click an image title in the list."));
}

TEST_F(ImageView, ImagesMenuListsPictureFoldersDeepestFirst)
{
    Folder.AddPicture(QStringLiteral("Maps/Old/Ur.png"));
    Folder.AddPicture(QStringLiteral("Maps/Canaan.png"));
    Folder.AddPicture(QStringLiteral("Temple/Court.png"));
    Folder.AddFolder(QStringLiteral("Empty"));
    QMenu images;
    QAction *open = images.addAction(QStringLiteral("Open Image Viewer"));
    images.addSeparator();
    TImageViewForm viewer(Folder.ImagePath(), &images);
    QStringList captions;
    for (QAction *item : viewer.ImagesMenuItems())
        captions.append(item->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Old"), QStringLiteral("Maps"), QStringLiteral("Temple")}));
    EXPECT_TRUE(open->isEnabled());
    viewer.ImagesMenuItems()[1]->trigger();
    EXPECT_TRUE(viewer.isVisible());
    const QModelIndex current = viewer.Tree->currentIndex();
    EXPECT_EQ(current.data().toString(), QStringLiteral("Maps"));
    EXPECT_TRUE(viewer.Tree->isExpanded(current));
    // Scanning again replaces the entries.
    viewer.LoadImages();
    EXPECT_EQ(viewer.ImagesMenuItems().size(), 3u);
    EXPECT_EQ(images.actions().size(), 5);
}

TEST_F(ImageView, WithoutPicturesTheMenuIsDisabledAndNoLinkIsFound)
{
    Folder.AddFolder(QStringLiteral("Maps/Old"));
    Folder.AddFolder(QStringLiteral("Temple"));
    QMenu images;
    QAction *open = images.addAction(QStringLiteral("Open Image Viewer"));
    TImageViewForm viewer(Folder.ImagePath(), &images);
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(viewer.TotalRealImages(), 0);
    EXPECT_FALSE(viewer.SelectImage(QStringLiteral("Maps")));
    // A missing folder: an empty viewer and a disabled menu.
    QMenu other;
    QAction *otherOpen = other.addAction(QStringLiteral("Open Image Viewer"));
    TImageViewForm missing(Folder.ImagePath() + QStringLiteral("/nowhere"), &other);
    EXPECT_FALSE(otherOpen->isEnabled());
    EXPECT_FALSE(missing.SelectImage(QStringLiteral("Images")));
}

TEST_F(ImageView, FoldersAreScannedOnceAndBadOnesAreReported)
{
    Folder.AddPicture(QStringLiteral("Maps/Jerusalem.png"));
    // A link from inside the folder back to it, and one to a sibling.
    ASSERT_TRUE(QFile::link(Folder.ImagePath(), Folder.ImagePath() + QStringLiteral("/Maps/Loop")));
    ASSERT_TRUE(
        QFile::link(Folder.ImagePath() + QStringLiteral("/Maps"), Folder.ImagePath() + QStringLiteral("/Again")));
    Folder.AddPicture(QStringLiteral("Odd [1] & \u00e9t\u00e9 <b>.png"));
    const TImageScan scan = ScanImageFolder(Folder.ImagePath());
    EXPECT_EQ(scan.TotalRealImages, 2);
    // The image folder, "Maps" (its real name wins over the link) and the two pictures.
    EXPECT_EQ(scan.AllNodes.size(), 4u);
    TImageViewForm viewer(Folder.ImagePath(), nullptr);
    EXPECT_TRUE(viewer.SelectImage(QStringLiteral("Maps/Jerusalem.png")));
    EXPECT_TRUE(viewer.SelectImage(QStringLiteral("Odd [1] & \u00e9t\u00e9 <b>.png")));
    EXPECT_EQ(viewer.CurrentImageName(), QStringLiteral("Odd [1] & \u00e9t\u00e9 <b>"));

    // A folder that cannot be read is named in the panel (root reads every folder, so only an ordinary user sees it).
    if (geteuid() != 0) {
        Folder.AddFolder(QStringLiteral("Locked"));
        QFile::setPermissions(Folder.ImagePath() + QStringLiteral("/Locked"), QFileDevice::WriteOwner);
        TImageViewForm locked(Folder.ImagePath(), nullptr);
        EXPECT_TRUE(locked.PanelText().contains(QStringLiteral("Locked"))) << qPrintable(locked.PanelText());
        QFile::setPermissions(Folder.ImagePath() + QStringLiteral("/Locked"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(ImageView, BadAndHugePicturesShowTheirErrorInThePanel)
{
    Folder.AddFile(QStringLiteral("Broken.png"), QByteArray("not a picture at all"));
    Folder.AddHugePng(QStringLiteral("Huge.png"), 30000, 30000);
    TImageViewForm viewer(Folder.ImagePath(), nullptr);
    for (const QString &name : {QStringLiteral("Broken.png"), QStringLiteral("Huge.png")}) {
        ASSERT_TRUE(viewer.SelectImage(name)) << qPrintable(name);
        EXPECT_TRUE(viewer.CurrentImageLink().isEmpty()) << qPrintable(name);
        EXPECT_FALSE(viewer.VqImageBox1->isVisibleTo(&viewer));
        const QString text = viewer.PanelText();
        EXPECT_TRUE(text.endsWith(Folder.ImagePath() + u'/' + name)) << qPrintable(text);
        EXPECT_GT(text.size(), (Folder.ImagePath() + u'/' + name).size() + 2) << qPrintable(text);
        EXPECT_FALSE(viewer.ActionCopy->isEnabled() && viewer.ActionPrintImage->isEnabled());
    }
}

TEST_F(ImageView, ProgramFolderUnderAFolderNamedImages)
{
    // The image folder's own path holds "Images" twice: links are relative to the image folder all the same.
    TImageFolder nested(QStringLiteral("Images/program/Images"));
    nested.AddPicture(QStringLiteral("Maps/Jerusalem.png"));
    const TImageScan scan = ScanImageFolder(nested.ImagePath());
    ASSERT_EQ(scan.Root->ChildNodes.size(), 1u);
    EXPECT_EQ(scan.Root->ChildNodes.front()->LinkName, QStringLiteral("Maps"));
    EXPECT_EQ(scan.Root->ChildNodes.front()->ChildNodes.front()->LinkName, QStringLiteral("Maps/Jerusalem.png"));
}

TEST_F(ImageView, WheelAndPinchZoom)
{
    Folder.AddPicture(QStringLiteral("Map.png"), QSize(200, 150));
    TImageViewForm viewer(Folder.ImagePath(), nullptr);
    viewer.resize(900, 600);
    ASSERT_TRUE(viewer.SelectImage(QStringLiteral("Map.png")));
    QCoreApplication::processEvents();
    for (int i = 0; i < 60; ++i) {
        QWheelEvent wheel(QPointF(10, 10), viewer.VqImageBox1->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer.VqImageBox1->viewport(), &wheel);
    }
    EXPECT_EQ(viewer.VqImageBox1->ImageScale(), 1600);
    EXPECT_EQ(viewer.ZoomText(), QStringLiteral("Zoom: 1600%"));
    EXPECT_EQ(viewer.TrackBar1->value(), 500);
    EXPECT_TRUE(viewer.ActionOriginalSize->isEnabled());
    // A pinch starts from the zoom shown and never leaves 5 to 500.
    viewer.PinchStarted(2.0);
    viewer.PinchChanged(0.001);
    EXPECT_EQ(viewer.VqImageBox1->ImageScale(), 5);
    viewer.PinchFinished();
    viewer.PinchStarted(1.0);
    viewer.PinchChanged(200.0);
    EXPECT_EQ(viewer.VqImageBox1->ImageScale(), 500);
    viewer.ActionOriginalSize->trigger();
    EXPECT_EQ(viewer.VqImageBox1->ImageScale(), 100);

    struct TCase
    {
        int Start;
        double From;
        double To;
        int Scale;
    };
    for (const TCase &c : {TCase{100, 1, 1.5, 150}, TCase{100, 0, 2, 200}, TCase{300, 2, 1, 150},
                           TCase{100, 10, 0.1, 5}, TCase{400, 1, 3, 500}, TCase{33, 3, 4, 44}})
        EXPECT_EQ(PinchZoomScale(c.Start, c.From, c.To), c.Scale) << c.Start << ' ' << c.To;
}

TEST_F(ImageView, PrintRectangleScalesByPrinterResolution)
{
    // 300 pixels wide on a 96-DPI window printed at 600 pixels per inch: factor 6.
    EXPECT_EQ(ImagePrintRect(QSize(300, 200), 600, 600, 96, QSize(5000, 6000)), QRect(0, 0, 1800, 1200));
    // Taller than the page: down to its height (width truncated), then down to its width.
    EXPECT_EQ(ImagePrintRect(QSize(300, 1200), 600, 600, 96, QSize(5000, 6000)), QRect(0, 0, 1500, 6000));
    EXPECT_EQ(ImagePrintRect(QSize(1000, 100), 600, 600, 96, QSize(3000, 6000)), QRect(0, 0, 3000, 300));
    EXPECT_EQ(ImagePrintRect(QSize(2000, 2000), 600, 600, 96, QSize(4000, 6000)), QRect(0, 0, 4000, 4000));
    // Factors are whole numbers rounded down.
    EXPECT_EQ(ImagePrintRect(QSize(100, 100), 300, 150, 96, QSize(5000, 6000)), QRect(0, 0, 300, 100));
}

TEST_F(ImageView, PrintCopyAndEditorLink)
{
    Folder.AddPicture(QStringLiteral("Maps/Jerusalem & Zion.png"), QSize(64, 48));
    TImageViewForm viewer(Folder.ImagePath(), nullptr);
    ASSERT_TRUE(viewer.SelectImage(QStringLiteral("Maps/Jerusalem & Zion.png")));

    // No printer: the message and nothing more.
    const TovNoPrinterInstalledHook previousPrinters = SetNoPrinterInstalledHook([] { return true; });
    viewer.PrintImage();
    EXPECT_EQ(Answers.Texts(), QStringList{QStringLiteral("No printers installed.")});
    // The machine as it is, most often without a print queue: Qt's own print dialog offers printing to a PDF file.
    SetNoPrinterInstalledHook(previousPrinters);
    const QString pdf = Folder.Root.file(QStringLiteral("printed.pdf"));
    {
        const TPrintDialogAnswer answer(pdf);
        viewer.PrintImage();
        EXPECT_EQ(answer.Shown, 1);
        EXPECT_EQ(answer.Printers.filter(QStringLiteral("PDF")).size(), 1) << answer.Printers.join(u'|').toStdString();
    }
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5) == "%PDF-");
    EXPECT_EQ(Answers.Texts().size(), 1);

    viewer.CopyImage();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(64, 48));

    // The link for the editor is offered only while an entry is edited; the name is text, not markup.
    viewer.UpdateZoomDisplay();
    EXPECT_FALSE(viewer.ActionSendLinkToEditor->isEnabled());
    TOpenModules modules;
    TFakeEditorRegistration editor;
    EditorStartEditor(modules.AddBook(QStringLiteral("Notes"), QStringLiteral("NOTES")), 1);
    ASSERT_TRUE(editor.Editor());
    viewer.UpdateZoomDisplay();
    EXPECT_TRUE(viewer.ActionSendLinkToEditor->isEnabled());
    viewer.SendLinkToEditor();
    EXPECT_EQ(editor.Editor()->Inserted,
              QStringList{QStringLiteral("<a href=\"lectrix://image/Maps/Jerusalem%20&amp;%20Zion.png\">Jerusalem "
                                         "&amp; Zion</a>")});
}
