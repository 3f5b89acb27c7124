// The program block's required-file message and the splash window's status line and fade-out.
#include "shell/LXProgram.h"
#include "shell/lxForm_Splash.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QSvgRenderer>

#include <gtest/gtest.h>

// Covers what the program does as it starts: naming the files it cannot do without, and showing a
// splash window with a status line. The frame tests build a TFrameSplashLogo alone and check its
// texts and its drawing at several sizes. The last test drives the whole window through free
// functions that share one current splash, in the order show, set status, fade out, free.
TEST(RequiredFiles, TableOrderAndMessage)
{
    EXPECT_EQ(RequiredProgramFiles(), (QStringList{QStringLiteral("pmap.dat"), QStringLiteral("stgdat.lx8"),
                                                   QStringLiteral("Modules/KJV.lx8bible")}));
    // With nothing missing the text is empty, not the sentence with an empty list in it.
    EXPECT_EQ(MissingFilesMessage({}), QString());
    EXPECT_EQ(MissingFilesMessage({QStringLiteral("/opt/lx/pmap.dat"), QStringLiteral("/opt/lx/Modules/KJV.lx8bible")}),
              QStringLiteral("Lectrix cannot load because the following file(s) were not found:\n\n"
                             "/opt/lx/pmap.dat\n/opt/lx/Modules/KJV.lx8bible\n\n"
                             "It may be necessary to re-install Lectrix."));
}

TEST(Splash, LongStatusIsShortenedInTheMiddle)
{
    TFrameSplashLogo logo;
    logo.resize(TFormSplashScreen::DesignWidth, TFormSplashScreen::DesignHeight);
    // The 200 letters in the middle make the text far too wide for the label, while both ends
    // remain easy to recognise.
    const QString path = QStringLiteral("Verifying /home/reader/Documents/") + QString(200, u'x') +
                         QStringLiteral("/Lectrix User Modules/");
    logo.SetStatus(path);
    const QString shown = logo.LabelStatus()->text();
    EXPECT_LT(shown.size(), path.size());
    // U+2026 is the ellipsis character, put where the middle was taken out.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Verifying /home")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Modules/")));
    // Only the label holds the shortened form; Status() still gives the full text.
    EXPECT_EQ(logo.Status(), path);
    // A short text is shown whole.
    logo.SetStatus(QStringLiteral("Initializing Bibles"));
    EXPECT_EQ(logo.LabelStatus()->text(), QStringLiteral("Initializing Bibles"));
}

// Every one-line text of the frame is shown whole: none is cut at either end.
TEST(Splash, EveryLineFitsItsLabel)
{
    TFrameSplashLogo logo;
    for (const QSize size : {QSize(TFormSplashScreen::DesignWidth, TFormSplashScreen::DesignHeight), QSize(900, 750)}) {
        logo.resize(size);
        // Drawing the frame lays it out at its new size.
        logo.grab();
        for (const QLabel *label : {logo.LabelVersion(), logo.LabelWebsite(), logo.LabelEmail(), logo.LabelUpdateLink(),
                                    logo.LabelCopyright()}) {
            // sizeHint is the width the text needs. A label narrower than that would cut it.
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString() << " " << size.width();
            EXPECT_GE(label->x(), 0) << label->text().toStdString();
        }
    }
}

TEST(Splash, PictureFillsTheFrameAtEverySize)
{
    for (const QSize size : {QSize(600, 500), QSize(900, 750)}) {
        TFrameSplashLogo logo;
        logo.resize(size);
        const QImage image = logo.grab().toImage();
        ASSERT_EQ(image.size(), size);
        // Our picture, not the bare background: the open book's pages are light in the middle of the frame.
        const QColor middle = image.pixelColor(size.width() / 2 - size.width() / 10, size.height() / 2);
        // At 600 by 500 the sampled point is x = 300 - 60 = 240, y = 250. Lightness runs from 0 to
        // 255, so 180 leaves room for shading on the pages and is still far from the dark limit of
        // 80 used for the edge.
        EXPECT_GT(middle.lightness(), 180) << size.width();
        // The corner keeps the dark background of the picture.
        EXPECT_LT(image.pixelColor(size.width() / 2, 3).lightness(), 80) << size.width();
    }
}

TEST(Splash, OneFrameResizedShowsThePictureDrawnAtEachSize)
{
    TFrameSplashLogo logo;
    // The first size comes back at the end, so a picture kept from an earlier size and merely
    // stretched would be noticed in both directions.
    for (const QSize size : {QSize(600, 500), QSize(900, 750), QSize(600, 500)}) {
        logo.resize(size);
        QImage expected(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it must be filled before painting. The colour has
        // to equal the frame's background, as it shows wherever the picture is not opaque.
        expected.fill(QColor(17, 30, 37));
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer(QStringLiteral(":/lectrix/shell/splash.svg")).render(&painter, QRectF(QPointF(0, 0), size));
        }
        // Both images need the same pixel format before their raw pixel values can be compared. At
        // 600 by 500 the points are (200, 250), (300, 150) and (300, 375).
        const QImage shown = logo.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(shown.size(), size);
        // The book and the title band lie clear of the labels.
        for (const QPoint point :
             {QPoint(size.width() / 3, size.height() / 2), QPoint(size.width() / 2, size.height() * 3 / 10),
              QPoint(size.width() / 2, size.height() * 75 / 100)})
            EXPECT_EQ(shown.pixel(point), expected.pixel(point))
                << size.width() << " " << point.x() << "," << point.y();
    }
}

TEST(Splash, StatusAfterTheFadeStartedDoesNothingAndTheWindowGoes)
{
    SplashShow();
    ASSERT_TRUE(SplashIsShowing());
    TFormSplashScreen *splash = CurrentSplash();
    EXPECT_FALSE(splash->isEnabled());
    EXPECT_EQ(splash->size(), QSize(TFormSplashScreen::DesignWidth, TFormSplashScreen::DesignHeight));
    SplashSetStatus(QStringLiteral("Initializing Books"));
    EXPECT_EQ(splash->Logo()->Status(), QStringLiteral("Initializing Books"));
    // Set up before the fade, because the window is destroyed by it. Once the wait below succeeds,
    // the splash pointer is dead and must not be used.
    QSignalSpy gone(splash, &QObject::destroyed);
    SplashFadeOut();
    EXPECT_FALSE(SplashIsShowing());
    SplashSetStatus(QStringLiteral("too late"));
    // Still readable here, since the wait that lets the window go has not begun.
    EXPECT_EQ(splash->Logo()->Status(), QStringLiteral("Initializing Books"));
    ASSERT_TRUE(gone.wait(5000));
    // The window has already gone by itself; freeing afterwards must be harmless.
    SplashFree();
}
