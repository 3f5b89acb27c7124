// The logo frame of the splash window and the about box: our picture, the version, the credits and the links.
#include "shell/windows/lxFrame_SplashLogo.h"

#include "shell/windows/LXVersionInfo.h"
#include "shell/windows/LXWindowsResources.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {

// Draws the logo picture with text labels on top and reports clicks on some of them as signals.
// The constructor creates the labels, and LayOut places them then and after each resize. Painting
// goes through Picture(), which keeps a rendered image and renders again only when the size or the
// scale has changed. FStatus holds the full status text, while its label shows a copy shortened to
// the current width, so each change of text or width passes through ShowStatus.
const QColor LogoBackground(17, 30, 37);
const QString LinkStyle = QStringLiteral("color: yellow; text-decoration: underline;");
const QString LinkHoverStyle = QStringLiteral("color: red; text-decoration: underline;");

} // namespace

TFrameSplashLogo::TFrameSplashLogo(QWidget *owner) : TovDPIAwareFrame_Base(owner)
{
    // Comes before the renderer opens its ":/" path, since Qt finds such a path only once its
    // resource is registered.
    InitShellWindowsResources();
    FPicture = std::make_unique<QSvgRenderer>(QStringLiteral(":/lectrix/shell/splash.svg"));
    // paintEvent covers the whole frame with an image, so Qt need not fill the background first.
    setAutoFillBackground(false);
    FLabelStatus = AddLabel(QStringLiteral("Initializing..."), Qt::AlignRight | Qt::AlignVCenter, 9);
    // LayOut ends in ShowStatus, which writes FStatus into the label; without this line the
    // initial text would be wiped at once.
    FStatus = FLabelStatus->text();
    FLabelVersion = AddLabel(QStringLiteral("Version %1 (x64)").arg(ProgramFileVersion()), Qt::AlignLeft, 9);
    FLabelLibraryVersion = AddLabel(QStringLiteral("Library Version x.x"), Qt::AlignLeft, 9);
    // Nothing in this class shows the label again; that is left to whoever takes it from
    // LabelLibraryVersion().
    FLabelLibraryVersion->hide();
    FLabelCredit =
        AddLabel(QStringLiteral("Lectrix: a library of Bibles, commentaries and books for study."), Qt::AlignLeft, 9);
    FLabelCopy = AddLabel(QStringLiteral("Copyright \u00A9 the Lectrix developers. Texts of the default library are in "
                                         "the public domain."),
                          Qt::AlignLeft, 8);
    FLabelCopy->setWordWrap(true);
    FLabelAddress = AddLabel(QStringLiteral("Made with Qt on Debian."), Qt::AlignLeft, 8);
    FLabelWebsite = AddLink(QStringLiteral("lectrix.invalid"));
    FLabelEmail = AddLink(QStringLiteral("Email Support..."));
    FLabelUpdateLink = AddLink(QStringLiteral("Check for Updates"));
    FLabelUpdateLink->hide();
    // Not made by AddLink because its resting colour is silver and not the links' yellow; it
    // therefore sets its cursor and event filter itself.
    FLabelCopyright = AddLabel(QStringLiteral("Additional Copyright Information..."), Qt::AlignLeft, 8);
    FLabelCopyright->setStyleSheet(QStringLiteral("color: silver;"));
    FLabelCopyright->setCursor(Qt::PointingHandCursor);
    FLabelCopyright->installEventFilter(this);
    // Must come last: LayOut uses every label pointer without a check.
    LayOut();
}

// Defined here because the header only declares QSvgRenderer, and the unique_ptr needs the full
// type to delete it.
TFrameSplashLogo::~TFrameSplashLogo() = default;

// The frame is the label's parent and deletes it, so the class keeps plain pointers.
QLabel *TFrameSplashLogo::AddLabel(const QString &text, Qt::Alignment alignment, int pointSize)
{
    auto *label = new QLabel(text, this);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white;"));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QLabel *TFrameSplashLogo::AddLink(const QString &text)
{
    QLabel *label = AddLabel(text, Qt::AlignLeft, 8);
    // Replaces the white style set by AddLabel; a widget has one style sheet at a time.
    label->setStyleSheet(LinkStyle);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    return label;
}

bool TFrameSplashLogo::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (!label)
        return false;
    const bool link = label != FLabelCopyright;
    switch (event->type()) {
    case QEvent::Enter:
        label->setStyleSheet(link ? LinkHoverStyle : QStringLiteral("color: red;"));
        break;
    case QEvent::Leave:
        label->setStyleSheet(link ? LinkStyle : QStringLiteral("color: silver;"));
        break;
    case QEvent::MouseButtonRelease:
        if (label == FLabelCopyright)
            Q_EMIT CopyrightClicked();
        else if (label == FLabelEmail)
            Q_EMIT EmailClicked();
        else if (label == FLabelUpdateLink)
            Q_EMIT UpdateClicked();
        break;
    default:
        break;
    }
    return false;
}

// The full text is kept so that a wider frame can later show more of it.
void TFrameSplashLogo::SetStatus(const QString &text)
{
    FStatus = text;
    ShowStatus();
}

void TFrameSplashLogo::ShowStatus()
{
    const int width = qMax(0, FLabelStatus->width());
    FLabelStatus->setText(FLabelStatus->fontMetrics().elidedText(FStatus, Qt::ElideMiddle, width));
    // The tooltip carries the whole text even when the label shows it shortened.
    FLabelStatus->setToolTip(FStatus);
}

// Worked in whole pixels. A frame of 600 x 400 has a margin of 24, a content width of 552, the
// status line at 308 and the credit line at 344.
void TFrameSplashLogo::LayOut()
{
    // Positions are fractions of the frame, so that the credits sit on the picture the same way at every size.
    const int w = width();
    const int h = height();
    const int margin = w * 4 / 100;
    // The height of the version line serves as the row height for all labels.
    const int lineHeight = FLabelVersion->sizeHint().height();
    const int contentWidth = qMax(0, w - 2 * margin);
    int y = h * 86 / 100;
    FLabelStatus->setGeometry(margin, h * 77 / 100, contentWidth, lineHeight);
    FLabelVersion->setGeometry(margin, margin, contentWidth / 2, lineHeight);
    FLabelLibraryVersion->setGeometry(margin, margin + lineHeight, contentWidth / 2, lineHeight);
    FLabelCredit->setGeometry(margin, y, contentWidth, lineHeight);
    y += lineHeight;
    // The copyright text on the left, the address and the copyright link on the right, with a gap between them; the
    // right column is as wide as its longest line needs, the copyright text wraps in what is left.
    const int gap = contentWidth * 4 / 100;
    const int rightWidth = qMin(
        contentWidth - gap,
        std::max({contentWidth * 34 / 100, FLabelAddress->sizeHint().width(), FLabelCopyright->sizeHint().width()}));
    const int leftWidth = qMax(0, contentWidth - gap - rightWidth);
    FLabelCopy->setGeometry(margin, y, leftWidth, lineHeight * 2);
    FLabelAddress->setGeometry(w - margin - rightWidth, y, rightWidth, lineHeight);
    FLabelAddress->setAlignment(Qt::AlignRight);
    FLabelCopyright->setGeometry(w - margin - rightWidth, y + lineHeight, rightWidth, lineHeight);
    FLabelCopyright->setAlignment(Qt::AlignRight);
    FLabelWebsite->setGeometry(w - margin - contentWidth / 3, margin, contentWidth / 3, lineHeight);
    FLabelWebsite->setAlignment(Qt::AlignRight);
    FLabelEmail->setGeometry(w - margin - contentWidth / 3, margin + lineHeight, contentWidth / 3, lineHeight);
    FLabelEmail->setAlignment(Qt::AlignRight);
    FLabelUpdateLink->setGeometry(w - margin - contentWidth / 3, margin + 2 * lineHeight, contentWidth / 3, lineHeight);
    FLabelUpdateLink->setAlignment(Qt::AlignRight);
    // The status label may have a new width, so its text is shortened afresh from FStatus.
    ShowStatus();
}

void TFrameSplashLogo::resizeEvent(QResizeEvent *event)
{
    TovDPIAwareFrame_Base::resizeEvent(event);
    LayOut();
}

// The reference points to the cached image, whose content is replaced when a later call finds
// another size or scale.
const QImage &TFrameSplashLogo::Picture()
{
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels: a 600 x 400 frame at scale 1.5 gets 900 x 600.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The scale is compared too, because two frame sizes at different scales can come to the same
    // number of pixels.
    if (FPictureImage.size() == pixels && qFuzzyCompare(FPictureImage.devicePixelRatio(), ratio))
        return FPictureImage;
    FPictureImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    FPictureImage.setDevicePixelRatio(ratio);
    FPictureImage.fill(LogoBackground);
    // If the picture cannot be loaded, the plain background colour remains and the labels stay
    // readable.
    if (FPicture->isValid()) {
        QPainter painter(&FPictureImage);
        painter.setRenderHint(QPainter::Antialiasing);
        // The image carries the scale, so the painter works in the frame's logical coordinates.
        FPicture->render(&painter, QRectF(rect()));
    }
    return FPictureImage;
}

void TFrameSplashLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), Picture());
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the borderless splash outlines its picture; the about box has a frame of its own.
    if (window()->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        painter.setPen(Qt::white);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height; without the
        // adjustment its right and bottom edges would fall outside the frame.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
