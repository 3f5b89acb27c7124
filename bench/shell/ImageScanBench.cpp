// The image viewer at start-up: scanning an image folder of 5,000 pictures in 200 folders, and the whole viewer made
// over it (scan, tree and Images menu), as the start-up does.
#include "bench/support/BenchSupport.h"
#include "shell/windows/lxForm_ImageView.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 200 folders (40 folders of 5 subfolders) of 25 pictures each; the files are a few bytes of PNG.
QString ImageFolder()
{
    static QTemporaryDir root;
    static const QString folder = [] {
        const QString images = root.filePath(QStringLiteral("Images"));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
        for (int group = 0; group < 40; ++group)
            for (int sub = 0; sub < 5; ++sub) {
                const QString path = images + QStringLiteral("/Region %1/Map %2").arg(group).arg(sub);
                QDir().mkpath(path);
                for (int picture = 0; picture < 25; ++picture) {
                    QFile file(path + QStringLiteral("/Plate %1.png").arg(picture));
                    if (file.open(QIODevice::WriteOnly))
                        file.write(png);
                }
            }
        return images;
    }();
    return folder;
}

void BM_ScanImageFolder(benchmark::State &state)
{
    const QString folder = ImageFolder();
    int pictures = 0;
    for (auto _ : state) {
        const TImageScan scan = ScanImageFolder(folder);
        pictures = scan.TotalRealImages;
        benchmark::DoNotOptimize(scan.Root);
    }
    state.SetLabel(QStringLiteral("%1 pictures").arg(pictures).toStdString());
}
BENCHMARK(BM_ScanImageFolder)->Unit(benchmark::kMillisecond);

void BM_ImageViewerAtStartup(benchmark::State &state)
{
    const QString folder = ImageFolder();
    for (auto _ : state) {
        QMenu images;
        TImageViewForm viewer(folder, &images);
        benchmark::DoNotOptimize(viewer.TotalRealImages());
    }
}
BENCHMARK(BM_ImageViewerAtStartup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
