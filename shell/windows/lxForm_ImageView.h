// The image viewer: the pictures under the program's image folder in a tree of folders, one picture shown zoomable,
// copied, printed or linked into the entry editor; image links of module text open their picture here.
#pragma once

#include "contracts/lxIntf_ToolWindow.h"
#include "uikit/ovFormBase.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QModelIndex;
class QSlider;
class QSplitter;
class QToolButton;
class TlxFlowBar;
class TovVirtualStringTree;
class TovVirtualNode;
class TVqImageBox;

// One folder or picture of the scan.
struct TImageNode
{
    // Subfolders and pictures, sorted for the tree; empty for a picture.
    std::vector<TImageNode *> ChildNodes;
    // The picture's full path; empty for a folder.
    QString FileName;
    // The folder's name, or the file name without its extension.
    QString DisplayName;
    // The path relative to the image folder with "/" separators: the key of image links ("Images" for the folder).
    QString LinkName;
    TImageNode *Parent = nullptr;
    // The place among the parent's ChildNodes.
    int Row = 0;
    bool IsFolder() const { return FileName.isEmpty(); }
};

// What a scan of an image folder found.
struct TImageScan
{
    std::vector<std::unique_ptr<TImageNode>> AllNodes;
    TImageNode *Root = nullptr;
    int TotalRealImages = 0;
    // Folders that could not be read, with the reason.
    QStringList Errors;
};

// Scans imagePath and its subfolders: subfolders first, then "*.png", "*.jpg" and "*.jpeg" files; every folder once
// (a link back to a folder already seen is left out); entries of each folder sorted for display. A missing folder
// gives a root without children.
TImageScan ScanImageFolder(const QString &imagePath);
// The display name of a picture file: the name without the part from its last "." (kept whole when that "." is the
// first character).
QString ImageDisplayName(const QString &fileName);
// The display order: digit runs compare as numbers and case is ignored (the locale's collation), equal names in
// ordinal order. True when a goes before b.
bool ImageNameLess(const QString &a, const QString &b);
// The zoom of a pinch: startScale × distance / startDistance, rounded, kept within 5..500.
int PinchZoomScale(int startScale, double startDistance, double distance);
// The picture's rectangle on the page: its size times the printer's pixels per inch over the window's (whole factors,
// rounded down), scaled down to the printable height and then to the printable width.
QRect ImagePrintRect(QSize imageSize, int printerDpiX, int printerDpiY, int windowDpi, QSize printable);

class TImageViewForm : public TovForm_Base, public IlxToolWindow
{
    Q_OBJECT

public:
    // The viewer of the image folder; imagesMenu (may be null) is the main window's Images menu, which gets one entry
    // per picture folder. The folder is scanned now.
    TImageViewForm(const QString &imagePath, QMenu *imagesMenu, QWidget *owner = nullptr);
    ~TImageViewForm() override;

    // Shows the picture or folder whose link name is imageLink ("\" or "/", any case); False when none is.
    bool SelectImage(const QString &imageLink);
    void ForceShow(bool wantActivate) override;
    // Scans the folder again and rebuilds the tree and the menu entries.
    void LoadImages();

    int TotalRealImages() const { return FTotalRealImages; }
    const QString &CurrentImageLink() const { return FCurrentImageLink; }
    const QString &CurrentImageName() const { return FCurrentImageName; }
    const QString &CurrentImageFile() const { return FCurrentImageFile; }
    // The message the picture panel shows while no picture is (an error when loading failed).
    QString PanelText() const;
    QString ZoomText() const;
    const std::vector<QAction *> &ImagesMenuItems() const { return FImagesMenuItems; }
    const QStringList &ScanErrors() const { return FScanErrors; }

    // IlxToolWindow
    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int zoom) override;
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    // The display update of the posted message: zoom label, track bar and action states.
    void UpdateZoomDisplay();
    // A pinch over the picture: its start (scale taken), a change of finger distance, its end.
    void PinchStarted(double distance);
    void PinchChanged(double distance);
    void PinchFinished();
    void CopyImage();
    void PrintImage();
    void SendLinkToEditor();

    TovVirtualStringTree *Tree;
    QSplitter *Splitter1;
    QWidget *PanelImage;
    QLabel *LabelPanel;
    TVqImageBox *VqImageBox1;
    TlxFlowBar *lxFlowBar1;
    QLabel *LabelZoom;
    QCheckBox *CheckBoxQuality;
    QSlider *TrackBar1;
    QAction *ActionCopy;
    QAction *ActionPrintImage;
    QAction *ActionClose;
    QAction *ActionFitToWindow;
    QAction *ActionOriginalSize;
    QAction *ActionFill;
    QAction *ActionSendLinkToEditor;
    QAction *ActionExpandAll;
    QAction *ActionCollapseAll;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ScaleChanged(int m, int d) override;

private:
    void CreateActions();
    void CreateControls();
    void ConnectTree();
    void ClearImages();
    void AddMenuEntries();
    void TreeChange(const QModelIndex &current);
    void ShowPicture(const TImageNode &node);
    void ShowNoPicture();
    void PostDisplayUpdate();
    void TrackBarChange(int position);
    void WheelZoom(bool up);
    void QualityClick(bool checked);
    void ImagesMenuClick(int tag);
    QModelIndex IndexOf(const TImageNode *node) const;
    void ApplyTreeFont();
    void SaveState();
    void RestoreState();

    QString FImagePath;
    TImageScan FScan;
    TImageNode *FRootImageNode = nullptr;
    int FTotalRealImages = 0;
    QStringList FScanErrors;
    // Lower-case link names of every node.
    QHash<QString, TImageNode *> FImageLinks;
    QString FCurrentImageLink;
    QString FCurrentImageName;
    QString FCurrentImageFile;
    QPointer<QMenu> FImagesMenu;
    std::vector<TImageNode *> FImagesMenuNodes;
    std::vector<QAction *> FImagesMenuItems;
    bool FUpdatingScale = false;
    int FLastImageScale = -1;
    int FTouchZoomStartScale = -1;
    double FTouchZoomStartDistance = 1;
    bool FDisplayUpdatePosted = false;
    bool FStateRestored = false;
};
