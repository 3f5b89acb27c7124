// The gallery's sections: each shows one control of the shared library alone.
#include "GallerySections.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "modulemaker/BibleBookNames.h"
#include "uikit/VqImageBox.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovCategoryButtonsFork.h"
#include "uikit/ovEdit.h"
#include "uikit/ovHeadingLabel.h"
#include "uikit/ovSafeClipboard.h"
#include "uikit/ovStatusPopupMenu.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovVirtualComboEdit.h"
#include "uikit/ovVirtualStringTree.h"
#include "uikit/ovWinLoadingAnimationControl.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A picture worth zooming into: sky, hills, a grid and a line of text.
QImage LandscapePicture()
{
    // A new QImage of this size holds uninitialised pixels, so the gradient fill below has to
    // cover the whole rectangle before anything else is drawn. The shapes are then painted from
    // back to front, later ones covering earlier ones: sky, disc, hills, grid, text.
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient spans y 0 to 700. Beneath that it repeats its last colour, and the hills cover
    // most of that part.
    QLinearGradient sky(0, 0, 0, 700);
    sky.setColorAt(0, QColor(0x20, 0x4a, 0x87));
    sky.setColorAt(1, QColor(0xfc, 0xaf, 0x3e));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0xfc, 0xe9, 0x4f));
    painter.setPen(Qt::NoPen);
    // The disc is centred at y 520 with a radius of 150, so its lower edge reaches y 670. The
    // hills are filled afterwards and pass in front of it there, which makes it look as if it
    // stands behind them.
    painter.drawEllipse(QPoint(1180, 520), 150, 150);
    QPainterPath hills;
    hills.moveTo(0, 700);
    hills.cubicTo(300, 520, 600, 820, 900, 640);
    hills.cubicTo(1150, 500, 1400, 760, 1600, 620);
    // The two curves end at the right edge. These two lines run down to the bottom corners, and
    // fillPath closes the shape along the left edge, so the area under the curves is filled.
    hills.lineTo(1600, 1000);
    hills.lineTo(0, 1000);
    painter.fillPath(hills, QColor(0x4e, 0x9a, 0x06));
    // An alpha of 70 out of 255 lets the picture show through the grid. The lines are 100 pixels
    // apart, which gives the eye something to measure zoom and pan by.
    painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
    for (int x = 0; x < 1600; x += 100)
        painter.drawLine(x, 0, x, 1000);
    for (int y = 0; y < 1000; y += 100)
        painter.drawLine(0, y, 1600, y);
    QFont font = painter.font();
    // The size is set in pixels, not points, so the text takes the same share of the picture
    // whatever the screen's DPI.
    font.setPixelSize(64);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 80, 1600, 200), Qt::AlignCenter, QStringLiteral("In the beginning"));
    return image;
}

} // namespace

TGalleryBooks TGalleryBooks::Load(const QString &programFolder)
{
    TGalleryBooks books;
    const QString kjv = programFolder + QStringLiteral("/Modules/KJV.lx8bible");
    // A missing library is an ordinary case, so it is tested for here and goes straight to the
    // built-in names without an exception.
    if (QFileInfo::exists(kjv)) {
        try {
            const TLXBibleModule module(kjv);
            books.Names = module.LongBookList();
            // The module counts books from 1 while the vector starts at 0, so book 1 lands in
            // Chapters[0], at the same position as its name in Names. The tree relies on this
            // pairing when it reads both with one node index.
            for (int book = 1; book <= books.Names.size(); ++book)
                books.Chapters.push_back(module.GetMaxChapter(book));
            books.Source = QStringLiteral("the default library's KJV");
            return books;
        } catch (const std::exception &) {
            // The module maker's names below serve.
        }
    }
    for (int i = 0; i < 66; ++i) {
        books.Names << BibleLongBookNames()[i];
        books.Chapters.push_back(BookChapterCount[i]);
    }
    books.Source = QStringLiteral("the names built in (no default library found)");
    return books;
}

TComboSection::TComboSection(const TGalleryBooks &books, QWidget *parent) : QWidget(parent), FNames(books.Names)
{
    FBooks = new TovVirtualComboEdit(this);
    // The combo is given a pointer, so it gets the section's own copy of the names. The books
    // argument may be gone once the constructor returns, while FNames lives as long as the
    // section.
    FBooks->SetStringList(&FNames);
    FBooks->BoldSuggestionMatches = true;
    FBooks->ListBoxHeight = 220;
    FBooks->setPlaceholderText(QStringLiteral("Type a book, e.g. ge or jo"));
    FBooks->setToolTip(QString());

    FSearch = new TovVirtualComboEdit(this);
    // In this mode the list has no strings behind it. The handlers below pass a row count to
    // DemandDropDownVirtual, and OnCustomDrawItem makes the text of a row from its index when that
    // row is painted.
    FSearch->SetMode(mVirtualOnDemand);
    FSearch->SetSizable(true);
    FSearch->ListBoxHeight = 230;
    FSearch->setPlaceholderText(QStringLiteral("Search: a million owner-drawn rows"));
    // Paints one row from its index and the text in the field at that moment. With "love" typed,
    // index 0 gives "love in verse 1" on the left and "row 1" on the right. The row holds no data
    // of its own, so a repaint after more typing shows the new text.
    FSearch->OnCustomDrawItem = [this](QPainter &canvas, const QRect &rect, TovOwnerDrawState state, int index) {
        const QPalette p = FSearch->palette();
        const bool selected = state.testFlag(odSelected), hot = state.testFlag(odHotLight);
        // Selection is tested before hover, so a row that is both selected and under the mouse
        // keeps the highlight colour.
        canvas.fillRect(rect, selected ? p.color(QPalette::Highlight)
                              : hot    ? TovStyleSupport::GetListItemColor(liBackgroundHot)
                                       : p.color(QPalette::Base));
        const QColor text = selected ? p.color(QPalette::HighlightedText) : p.color(QPalette::Text);
        // The paler hint colour is meant for the normal background. On a selected row the hint
        // takes the row's text colour, so that it stays readable on the highlight.
        const QColor hint = selected ? text : TovStyleSupport::GetListItemColor(liTextSuggest1);
        canvas.setPen(text);
        canvas.drawText(rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter,
                        QStringLiteral("%1 in verse %2").arg(FSearch->text().trimmed()).arg(index + 1));
        canvas.setPen(hint);
        // The L in %L1 groups digits by the locale, so index 499998 may read "row 499,999".
        canvas.drawText(rect.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight,
                        QStringLiteral("row %L1").arg(index + 1));
    };
    // An empty field asks for 0 rows and other text for 1000000. The text is trimmed first, so a
    // field holding just spaces counts as empty. The two connections below ask for the million
    // rows whatever the field holds.
    connect(FSearch, &TovVirtualComboEdit::Change, this,
            [this] { FSearch->DemandDropDownVirtual(FSearch->text().trimmed().isEmpty() ? 0 : 1000000); });
    connect(FSearch, &TovVirtualComboEdit::DemandButtonClicked, this,
            [this] { FSearch->DemandDropDownVirtual(1000000); });
    connect(FSearch, &TovVirtualComboEdit::DemandRequestDropDown, this,
            [this] { FSearch->DemandDropDownVirtual(1000000); });

    FResult = new QLabel(QStringLiteral("Books from %1.").arg(books.Source), this);
    FResult->setWordWrap(true);
    // The index counts from 0 and the message from 1: index 0 shows the first name as book 1.
    // QStringList::value gives an empty string, not a crash, for an index outside the list.
    connect(FBooks, &TovVirtualComboEdit::ItemSelect, this, [this](int index) {
        FResult->setText(QStringLiteral("Chosen: %1 (book %2).").arg(FNames.value(index)).arg(index + 1));
    });
    // A negative index means that no row was picked, so the typed text itself is what to search
    // for.
    connect(FSearch, &TovVirtualComboEdit::ItemSelect, this, [this](int index) {
        FResult->setText(index < 0 ? QStringLiteral("Search for the typed text.")
                                   : QStringLiteral("Chosen: row %L1.").arg(index + 1));
    });

    auto *layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(QStringLiteral("Book:"), FBooks);
    layout->addRow(QStringLiteral("Search:"), FSearch);
    layout->addRow(FResult);
}

void TComboSection::OpenBookList()
{
    // Clearing before inserting makes the field hold exactly "ge", whatever was typed or chosen
    // earlier. The text is inserted at the cursor as typing would do, not set as a whole.
    FBooks->setFocus();
    FBooks->clear();
    FBooks->insert(QStringLiteral("ge"));
}

void TComboSection::OpenSearchList()
{
    FSearch->setFocus();
    FSearch->clear();
    // The inserted word is not empty, so the Change handler set up in the constructor asks for the
    // million rows. The list is positioned after that.
    FSearch->insert(QStringLiteral("love"));
    // Without a drop-down form there is nothing to position, and the method ends with just the
    // text entered.
    if (TovFormVCEDropDown *list = FSearch->DropDownForm()) {
        // Goes to the middle of the million rows. With index 499996 at the top, the selected index
        // 499998 is the third row in view and is painted as row 499999.
        list->vListBox()->SetTopIndex(499996);
        list->SetActiveSelection(499998);
        // The top row is set again because selecting may scroll the list. The view therefore ends
        // at the same place on each call.
        list->vListBox()->SetTopIndex(499996);
    }
}

// Builds a tree of two levels from callbacks. The model is told just the number of books. It asks
// for a node's setup, child count and texts through the handlers below, which read the section's
// own copy of the books.
TTreeSection::TTreeSection(const TGalleryBooks &books, QWidget *parent) : QWidget(parent), FBooks(books)
{
    FTree = new TovVirtualStringTree(this);
    TovVirtualTreeModel *model = FTree->Model();
    model->SetColumnCount(2);
    model->OnInitNode = [this](TovVirtualNode &node) {
        // A book's parent is the hidden root, which has no parent itself, so a null grandparent
        // marks a book. Chapters fail this test and get neither data nor children.
        if (!node.Parent->Parent) {
            // The node points straight into the Chapters vector. The vector must not grow, shrink
            // or be replaced while the tree is in use, or these pointers would dangle.
            node.Data = &FBooks.Chapters[size_t(node.Index)];
            node.HasChildren = true;
        }
    };
    // Data must be the int pointer that OnInitNode stored. It is set for books, the nodes marked
    // as having children, and the number it points to becomes the count of chapter nodes.
    model->OnInitChildren = [](TovVirtualNode &node) { return *static_cast<int *>(node.Data); };
    model->OnGetText = [this](const TovVirtualNode &node, int column) {
        // The same grandparent test the other way round: a node that has one is a chapter. Index 2
        // reads "Chapter 3", and its second column stays empty. A book shows its name in column 0
        // and its chapter count in column 1.
        if (node.Parent->Parent) {
            return column == 0 ? QStringLiteral("Chapter %1").arg(node.Index + 1) : QString();
        }
        return column == 0 ? FBooks.Names.value(node.Index)
                           : QStringLiteral("%1").arg(FBooks.Chapters[size_t(node.Index)]);
    };
    // The root count comes after the handlers, so they are in place by the time the model has
    // nodes to ask about.
    model->SetRootNodeCount(int(FBooks.Names.size()));
    FTree->header()->hide();
    // The last column would otherwise take the spare width. With this off, column 0 stretches and
    // the counts in column 1 stay as narrow as their text.
    FTree->header()->setStretchLastSection(false);
    FTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FTree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    FTree->expand(model->index(0, 0));
    // Row 2 under the first book is its chapter 3, so the section starts with an open branch and a
    // current row inside it.
    FTree->setCurrentIndex(model->index(2, 0, model->index(0, 0)));
    auto *label = new QLabel(QStringLiteral("Nodes, chapter counts and texts are asked for as they show."), this);
    label->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree, 1);
    layout->addWidget(label);
}

TPictureSection::TPictureSection(QWidget *parent) : QWidget(parent)
{
    FBox = new TVqImageBox(this);
    FBox->Image()->SetPicture(LandscapePicture());
    FBox->Image()->SetResample(true);
    FBox->UpdateImageInfo();
    // Fitting is switched on after the picture is set and its information updated, so there is
    // already a picture to fit.
    FBox->SetImageFitToWindow(true);
    FScale = new QLabel(this);
    // Makes a tool button owned by the section and ties its click to the given action. The
    // parameter is auto because each lambda passed in has a type of its own.
    const auto button = [this](const QString &text, auto action) {
        auto *b = new QToolButton(this);
        b->setText(text);
        connect(b, &QToolButton::clicked, this, action);
        return b;
    };
    auto *row = new QHBoxLayout;
    row->addWidget(button(QStringLiteral("\u2212"), [this] { FBox->IncreaseImageScale(false); }));
    row->addWidget(button(QStringLiteral("+"), [this] { FBox->IncreaseImageScale(true); }));
    // Passes the opposite of the current state, so a second click switches fitting off again.
    row->addWidget(button(QStringLiteral("Fit"), [this] { FBox->SetImageFitToWindow(!FBox->ImageFitToWindow()); }));
    row->addWidget(FScale, 1);
    // The scale can also change inside the box, for example with the wheel, so the label follows
    // the box's signals and not the three buttons.
    connect(FBox, &TVqImageBox::OnOptionsChange, this, &TPictureSection::UpdateScaleLabel);
    connect(FBox, &TVqImageBox::OnScroll, this, &TPictureSection::UpdateScaleLabel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBox, 1);
    layout->addLayout(row);
    // The signals were connected after the picture was set up, so the first text has to be written
    // by hand.
    UpdateScaleLabel();
}

void TPictureSection::UpdateScaleLabel()
{
    // The lone percent sign is not followed by a digit, so arg() leaves it as it is. A fitted
    // picture at scale 50 reads "50 % (fitted)" before the dash.
    FScale->setText(QStringLiteral("%1 % %2 \u2014 Ctrl+wheel zooms, drag pans")
                        .arg(FBox->ImageScale())
                        .arg(FBox->DidFit() ? QStringLiteral("(fitted)") : QString()));
}

TChooserSection::TChooserSection(QWidget *parent) : QWidget(parent)
{
    FButtons = new TovCategoryButtons(this);
    FButtons->setFrameShape(QFrame::NoFrame);
    FButtons->SetButtonOptions(boFullSize | boShowCaptions | boBoldCaptions | boUsePlusMinus | boCaptionOnlyBorder |
                               boAllowReorder);
    FButtons->SetButtonHeight(22);
    FButtons->SetImages(GetGlobalImageListAtSize(GlobalIconSet, 16));
    const struct
    {
        const char *Caption;
        int Icon;
        std::vector<const char *> Modules;
    } categories[] = {{"Bibles", 29, {"King James Version", "World English Bible"}},
                      {"Books and Dictionaries", 31, {"Nave's Topical Bible", "Strong's Greek", "Strong's Hebrew"}},
                      {"Commentaries", 33, {"Matthew Henry's Concise"}}};
    TButtonCategories &all = FButtons->Categories();
    // The categories and buttons are added between BeginUpdate and EndUpdate, so that the control
    // can treat them as one change. The two calls must stay paired.
    all.BeginUpdate();
    for (const auto &c : categories) {
        TButtonCategory *category = all.Add();
        category->SetCaption(QString::fromLatin1(c.Caption));
        for (const char *module : c.Modules) {
            TButtonItem *button = category->Items().Add();
            button->SetCaption(QString::fromUtf8(module));
            button->SetHint(QStringLiteral("Open %1").arg(QString::fromUtf8(module)));
            // The buttons of a category share its icon: both Bibles get icon 29.
            button->SetImageIndex(c.Icon);
        }
    }
    all.EndUpdate();
    // Selects the first button of the first category, "King James Version". Both must exist by
    // now, so this follows the filling of the list.
    FButtons->SetSelectedItem(all.Items(0)->Items().Items(0));
    auto *label =
        new QLabel(QStringLiteral("Drag a module or a category to reorder; arrows and Enter work too."), this);
    label->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FButtons, 1);
    layout->addWidget(label);
    // Colours are set on the categories one by one, so this has to come after they have been
    // added.
    ApplyColours();
}

void TChooserSection::ApplyColours()
{
    // The colours are read now and stored in the control. They do not follow a later palette
    // change by themselves, which is why TGalleryWindow::ApplyTheme calls this method again. A
    // category added later also needs another call.
    FButtons->SetColor(TovStyleSupport::GetListItemColor(liWindow));
    FButtons->SetRegularButtonColor(TovStyleSupport::GetListItemColor(liWindow));
    FButtons->SetSelectedButtonColor(TovStyleSupport::GetListItemColor(liBackgroundSelected));
    FButtons->SetHotButtonColor(TovStyleSupport::GetListItemColor(liBackgroundHot));
    TButtonCategories &all = FButtons->Categories();
    for (int i = 0; i < all.Count(); ++i) {
        all.Items(i)->SetColor(TovStyleSupport::GetListItemColor(liBackgroundDefault));
        all.Items(i)->SetGradientColor(TovStyleSupport::GetListItemColor(liWindow));
        all.Items(i)->SetTextColor(TovStyleSupport::GetListItemColor(liText));
    }
}

TSmallControlsSection::TSmallControlsSection(QWidget *parent) : QWidget(parent)
{
    auto *heading = new TovHeadingLabel(QStringLiteral("Loading"), this);
    FLoading = new TovLoadingAnimation(this);
    FLoading->setFixedHeight(14);
    FLoading->SetLineColor(palette().color(QPalette::Highlight));
    FLoading->SetLoadingAnimation(true);
    auto *editHeading = new TovHeadingLabel(QStringLiteral("Edit and copy"), this);
    auto *edit = new TovEdit(this);
    edit->setText(QStringLiteral("Double-click selects it all"));
    auto *copy = new QPushButton(QStringLiteral("Copy HTML"), this);
    copy->setIcon(GlobalIcon(GlobalIconSet, 24));
    copy->setToolTip(QStringLiteral("<b>Copies John 3:16</b> as formatted text<br>and as plain text"));
    connect(copy, &QPushButton::clicked, this, &TSmallControlsSection::CopyHtml);
    FStatus = new QLabel(this);
    FStatus->setWordWrap(true);

    FStatusBar = new QWidget(this);
    // A plain QWidget does not paint a background of its own. Filling it with the Button role
    // makes the strip stand out as a bar.
    FStatusBar->setAutoFillBackground(true);
    FStatusBar->setBackgroundRole(QPalette::Button);
    FStatusBar->setFixedHeight(24);
    auto *module = new QToolButton(FStatusBar);
    module->setText(QStringLiteral("KJV \u25B4"));
    module->setAutoRaise(true);
    FMenu = new TovStatusPopupMenu(this);
    FMenu->SetHeightAdjustComponent(FStatusBar);
    for (const char *name : {"King James Version", "World English Bible", "Compare both"})
        FMenu->addAction(QString::fromLatin1(name));
    connect(module, &QToolButton::clicked, this, &TSmallControlsSection::OpenStatusMenu);
    auto *barLayout = new QHBoxLayout(FStatusBar);
    barLayout->setContentsMargins(4, 0, 4, 0);
    barLayout->addWidget(new QLabel(QStringLiteral("Genesis 1:1"), FStatusBar));
    barLayout->addStretch(1);
    barLayout->addWidget(module);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    layout->addWidget(FLoading);
    layout->addWidget(editHeading);
    layout->addWidget(edit);
    auto *row = new QHBoxLayout;
    row->addWidget(copy);
    row->addWidget(FStatus, 1);
    layout->addLayout(row);
    layout->addWidget(new TovHeadingLabel(QStringLiteral("Status bar (its menu opens upwards)"), this));
    // The stretch takes the spare height, which keeps the status bar at the bottom of the section.
    layout->addStretch(1);
    layout->addWidget(FStatusBar);
}

void TSmallControlsSection::OpenStatusMenu()
{
    // Right-aligned with the status bar, opening upwards from its bottom.
    const QPoint corner = FStatusBar->mapToGlobal(QPoint(FStatusBar->width(), FStatusBar->height()));
    // The menu's left edge is the bar's right edge less the menu's width: with the corner at x 500
    // and a menu 180 wide it opens at 320 and ends at 500. The width comes from sizeHint because
    // the menu may not have been laid out yet.
    FMenu->Popup(corner.x() - FMenu->sizeHint().width(), corner.y());
}

void TSmallControlsSection::CopyHtml()
{
    // The clipboard gets the same verse twice. A program that takes formatted text can use the
    // HTML with its bold and italics, and others get the plain text. A change of wording must be
    // made in both.
    const QString plain = QStringLiteral(
        "John 3:16 For God so loved the world, that he gave his only begotten Son, that whosoever believeth in him "
        "should not perish, but have everlasting life.");
    const QString html = QStringLiteral(
        "<p><b>John 3:16</b> For God so loved the world, that he gave his only begotten Son, that whosoever believeth "
        "in him should not perish, but have <i>everlasting</i> life.</p>");
    // The result of the call decides the message, so a clipboard that could not be written is
    // reported in the label.
    FStatus->setText(SafeClipboardSetHTML(plain, html) ? QStringLiteral("Copied: paste it into a word processor.")
                                                       : QStringLiteral("The clipboard could not be written."));
}

TIconSetsView::TIconSetsView(QWidget *parent) : QWidget(parent)
{
}

QSize TIconSetsView::sizeHint() const
{
    return QSize(1200, 158);
}

void TIconSetsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int labelWidth = 118;
    // The top of the row being drawn. The blocks below move it down as they finish, and the label
    // lambda reads it by reference, so a label must be drawn after y has reached its row and
    // before it moves on.
    int y = 2;
    const auto label = [&](const QString &text, int height) {
        painter.drawText(QRect(0, y, labelWidth - 6, height), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    // The general icons at 16 pixels, wrapped.
    TPngImageList *sixteen = GetGlobalImageListAtSize(GlobalIconSet, 16);
    // Icons stand 20 pixels apart to the right of the labels: a width of 1200 gives 1082 / 20 = 54
    // per row. The minimum of 1 keeps the divisions below from dividing by zero when the view is
    // narrower than the label and one icon.
    const int perRow = std::max(1, (width() - labelWidth) / 20);
    label(QStringLiteral("Icons, 16 px"), 20);
    for (int i = 0; i < sixteen->Count(); ++i)
        sixteen->Draw(painter, labelWidth + (i % perRow) * 20, y + 2 + (i / perRow) * 20, i, true);
    // Rounds the number of rows up, so a partly filled last row counts too. With 100 icons at 54
    // per row, 153 / 54 gives 2 rows, and y moves by 40 plus a gap of 6.
    y += ((sixteen->Count() + perRow - 1) / perRow) * 20 + 6;
    // A few icons at every height of their set, and the editor, tab and small info sets.
    label(QStringLiteral("11 to 48 px"), 48);
    // x runs on through the next three loops, so the general, tab and small info icons form a
    // single strip that does not wrap.
    int x = labelWidth;
    for (const int index : {29, 0, 57, 61, 128, 43}) {
        for (const int size : {16, 20, 24, 32, 48}) {
            TPngImageList *list = GetGlobalImageListAtSize(GlobalIconSet, size);
            // The strip is 48 pixels high and its icons stand on its lower edge: one 16 pixels
            // high starts 32 pixels down.
            list->Draw(painter, x, y + 48 - list->Height(), index, true);
            x += list->Width() + 3;
        }
        x += 10;
    }
    for (const int size : {11, 14, 24}) {
        TPngImageList *list = GetGlobalImageListAtSize(GlobalTabIconSet, size);
        for (int i = 0; i < list->Count(); ++i) {
            list->Draw(painter, x, y + 48 - list->Height(), i, true);
            x += list->Width() + 3;
        }
    }
    x += 10;
    for (const int size : {12, 18, 24}) {
        TPngImageList *list = GetGlobalImageListAtSize(GlobalSmallInfoIconSet, size);
        for (int i = 0; i < list->Count(); ++i) {
            list->Draw(painter, x, y + 48 - list->Height(), i, true);
            x += list->Width() + 3;
        }
    }
    // The 48 pixels of the strip and a gap of 8.
    y += 56;
    TPngImageList *editor = GetGlobalImageListAtSize(GlobalEditorIconSet, 20);
    label(QStringLiteral("Editor, 20 px"), 22);
    for (int i = 0; i < editor->Count(); ++i)
        editor->Draw(painter, labelWidth + i * 24, y + 1, i, true);
    y += 26;
    label(QStringLiteral("Disabled"), 22);
    // Draws the icons with indexes 3 to 22 of the editor set, passing false as the last argument
    // to get the disabled look for comparison with the row above.
    for (int i = 0; i < 20; ++i)
        editor->Draw(painter, labelWidth + i * 24, y + 1, i + 3, false);
}
