// The image viewer's scan of the image folder, its display order and its zoom and print arithmetic.
#include "shell/windows/lxForm_ImageView.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Turns a folder on disk into a tree of picture nodes, and supplies the name order, the pinch zoom
// and the print rectangle. ScanImageFolder makes the root node and hands it to TScanner, which
// claims the subfolders of one folder, descends into them, adds the pictures and then sorts the
// children. The scan result owns the nodes through AllNodes; Root, Parent and ChildNodes are plain
// pointers into that list.
const QStringList PictureFilters[] = {{QStringLiteral("*.png")}, {QStringLiteral("*.jpg")}, {QStringLiteral("*.jpeg")}};

// The locale's collation with numbers compared by value; English where the system names no language.
QCollator DisplayCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    // With numeric mode "Psalm 2" comes before "Psalm 10".
    collator.setNumericMode(true);
    // Names that differ only in case can compare equal here, so both callers break the tie with a
    // plain string comparison.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

class TScanner
{
public:
    explicit TScanner(TImageScan &scan) : FScan(scan), FCollator(DisplayCollator()) {}

    // The node lives on the heap, so the pointer stays valid when AllNodes grows. Row is set
    // later, by Sort.
    TImageNode *NewNode(TImageNode *parent)
    {
        FScan.AllNodes.push_back(std::make_unique<TImageNode>());
        TImageNode *node = FScan.AllNodes.back().get();
        node->Parent = parent;
        return node;
    }

    // Scans one folder; relative is its path below the image folder ("" for the image folder itself).
    void ScanFolder(TImageNode &folder, const QString &path, const QString &relative)
    {
        const QFileInfo info(path);
        // On Unix listing a folder takes the read permission and reaching its entries takes the
        // execute permission, so both are required.
        if (!info.isReadable() || !info.isExecutable()) {
            FScan.Errors.append(
                QStringLiteral("The folder \"%1\" cannot be read.").arg(QDir::toNativeSeparators(path)));
            // The folder's node is already in the tree and stays there without children; the scan
            // goes on with its siblings.
            return;
        }
        const QDir dir(path);
        // Names starting with a dot are ordinary names here (".png" is a picture). Real folders come before links to
        // folders, so that a folder seen twice keeps its own name.
        QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
        std::stable_partition(folders.begin(), folders.end(),
                              [](const QFileInfo &entry) { return !entry.isSymLink(); });
        // The whole level is claimed before any descent. A link inside "a" that points to its
        // sibling "b" therefore finds "b" already seen, and "b" keeps its place beside "a".
        std::vector<std::pair<TImageNode *, QString>> subfolders;
        for (const QFileInfo &entry : folders) {
            // A link back to a folder already seen would scan forever: every folder is scanned once.
            const QString canonical = entry.canonicalFilePath();
            // The canonical path is empty when the entry no longer exists.
            if (canonical.isEmpty() || FSeen.contains(canonical))
                continue;
            FSeen.insert(canonical);
            TImageNode *child = NewNode(&folder);
            child->DisplayName = entry.fileName();
            child->LinkName = relative.isEmpty() ? entry.fileName() : relative + u'/' + entry.fileName();
            folder.ChildNodes.push_back(child);
            subfolders.emplace_back(child, entry.filePath());
        }
        for (const auto &[child, childPath] : subfolders)
            ScanFolder(*child, childPath, child->LinkName);
        // QDir matches these patterns without regard to case, so "MAP.PNG" is found too. No name
        // can end in two of them, so no picture is added twice.
        for (const QStringList &filter : PictureFilters)
            for (const QString &name : dir.entryList(filter, QDir::Files | QDir::Hidden, QDir::Unsorted)) {
                TImageNode *picture = NewNode(&folder);
                picture->FileName = dir.filePath(name);
                picture->DisplayName = ImageDisplayName(name);
                picture->LinkName = relative.isEmpty() ? name : relative + u'/' + name;
                folder.ChildNodes.push_back(picture);
                ++FScan.TotalRealImages;
            }
        Sort(folder);
    }

    // The image folder itself counts as seen before its subfolders.
    void Seen(const QString &path) { FSeen.insert(QFileInfo(path).canonicalFilePath()); }

    // Subfolders and pictures are sorted together by display name. The sort keys are computed once
    // per child, which spares collating the names anew at each comparison.
    void Sort(TImageNode &folder)
    {
        std::vector<std::pair<QCollatorSortKey, TImageNode *>> keyed;
        keyed.reserve(folder.ChildNodes.size());
        for (TImageNode *child : folder.ChildNodes)
            keyed.emplace_back(FCollator.sortKey(child->DisplayName), child);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
            const int order = a.first.compare(b.first);
            return order != 0 ? order < 0 : a.second->DisplayName < b.second->DisplayName;
        });
        for (size_t i = 0; i < keyed.size(); ++i) {
            folder.ChildNodes[i] = keyed[i].second;
            // Row must equal the node's index in its parent's ChildNodes, so it is rewritten with
            // each new order.
            folder.ChildNodes[i]->Row = int(i);
        }
    }

private:
    TImageScan &FScan;
    QCollator FCollator;
    QSet<QString> FSeen;
};

} // namespace

// Cuts the last extension only: "Map.1.jpg" gives "Map.1". A dot in first place does not count, so
// ".png" stays whole.
QString ImageDisplayName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

// The same order as TScanner::Sort, for two single names.
bool ImageNameLess(const QString &a, const QString &b)
{
    const int order = DisplayCollator().compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

TImageScan ScanImageFolder(const QString &imagePath)
{
    TImageScan scan;
    TScanner scanner(scan);
    QString path = QDir::cleanPath(imagePath);
    TImageNode *root = scanner.NewNode(nullptr);
    root->DisplayName = QFileInfo(path).fileName();
    // A root path such as "/" has no file name.
    if (root->DisplayName.isEmpty())
        root->DisplayName = QStringLiteral("Path");
    root->LinkName = QStringLiteral("Images");
    scan.Root = root;
    // A path that is not a folder yields the root node alone, with no error entry.
    if (QFileInfo(path).isDir()) {
        scanner.Seen(path);
        scanner.ScanFolder(*root, path, QString());
    }
    return scan;
}

// Scales by the ratio of the finger distances: a start at 100 with the distance going from 200 to
// 300 gives 150. Clamping happens before the conversion to int, so a huge ratio cannot overflow
// it.
int PinchZoomScale(int startScale, double startDistance, double distance)
{
    if (startDistance <= 0)
        startDistance = 1;
    const double scale = std::round(startScale * (distance / startDistance));
    return int(std::clamp(scale, 5.0, 500.0));
}

QRect ImagePrintRect(QSize imageSize, int printerDpiX, int printerDpiY, int windowDpi, QSize printable)
{
    if (windowDpi <= 0)
        windowDpi = 96;
    // Whole-number division: 1200 dpi over 96 gives 12, so a 1000 x 500 picture becomes 12000 x
    // 6000.
    const int factorX = printerDpiX / windowDpi;
    const int factorY = printerDpiY / windowDpi;
    int width = imageSize.width() * factorX;
    int height = imageSize.height() * factorY;
    // The two steps shrink both sides alike, and the second can only reduce the height further, so
    // both limits hold. With 9600 x 13000 printable, 12000 x 6000 becomes 9600 x 4800. The
    // products are formed in 64 bits because they can exceed an int.
    if (height > printable.height() && height > 0) {
        width = int(qint64(width) * printable.height() / height);
        height = printable.height();
    }
    if (width > printable.width() && width > 0) {
        height = int(qint64(height) * printable.width() / width);
        width = printable.width();
    }
    return QRect(0, 0, width, height);
}
