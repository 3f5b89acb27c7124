// The gallery's sections: each shows one control of the shared library alone.
#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class TovCategoryButtons;
class TovLoadingAnimation;
class TovStatusPopupMenu;
class TovVirtualComboEdit;
class TovVirtualStringTree;
class TVqImageBox;

// The book names and chapter counts the lists show: the default library's KJV beside the program when it is there,
// else the names of the 66 books built in.
struct TGalleryBooks
{
    QStringList Names;
    std::vector<int> Chapters;
    QString Source;
    static TGalleryBooks Load(const QString &programFolder);
};

// The combo over the book names, and the on-demand combo over a million owner-drawn rows.
class TComboSection : public QWidget
{
    Q_OBJECT

public:
    TComboSection(const TGalleryBooks &books, QWidget *parent);
    TovVirtualComboEdit *Books() const { return FBooks; }
    TovVirtualComboEdit *Search() const { return FSearch; }
    // Opens the book list as typing "ge" does, or the search list over a million rows after "love".
    void OpenBookList();
    void OpenSearchList();

private:
    QStringList FNames;
    TovVirtualComboEdit *FBooks;
    TovVirtualComboEdit *FSearch;
    QLabel *FResult;
};

// A lazy tree of books and chapters.
class TTreeSection : public QWidget
{
    Q_OBJECT

public:
    TTreeSection(const TGalleryBooks &books, QWidget *parent);

private:
    TGalleryBooks FBooks;
    TovVirtualStringTree *FTree;
};

// A picture to zoom and pan.
class TPictureSection : public QWidget
{
    Q_OBJECT

public:
    explicit TPictureSection(QWidget *parent);
    TVqImageBox *Box() const { return FBox; }

private:
    void UpdateScaleLabel();
    TVqImageBox *FBox;
    QLabel *FScale;
};

// The module chooser: three categories of modules, reordered by dragging.
class TChooserSection : public QWidget
{
    Q_OBJECT

public:
    explicit TChooserSection(QWidget *parent);
    // Takes the list colours of the current palette.
    void ApplyColours();
    TovCategoryButtons *Buttons() const { return FButtons; }

private:
    TovCategoryButtons *FButtons;
};

// The small controls: loading bar, heading, edit, status menu, and Copy HTML.
class TSmallControlsSection : public QWidget
{
    Q_OBJECT

public:
    explicit TSmallControlsSection(QWidget *parent);
    void OpenStatusMenu();

private:
    void CopyHtml();

    TovLoadingAnimation *FLoading;
    TovStatusPopupMenu *FMenu;
    QWidget *FStatusBar;
    QLabel *FStatus;
};

// Every icon set at its sizes (11 to 48 pixels), drawn through the dark profile's recolouring when it is on.
class TIconSetsView : public QWidget
{
    Q_OBJECT

public:
    explicit TIconSetsView(QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
