// The "Topic and Verse Guide" tool window: a topic looks up the book entries whose titles match it, a verse reference
// the library entries on or about the passage; a chosen entry opens in the window's own commentary or book panel.
#pragma once

#include "contracts/lxIntf_ToolWindow.h"
#include "contracts/lxIntf_TopicGuide.h"
#include "tools/results/lxFrame_SearchResultsTree.h"
#include "uikit/ovFormBase.h"

#include <memory>

class IVerseRefStringParser;
class QComboBox;
class QLabel;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QToolButton;
class TFrameCommentView;
class TFrameDictView;
class TovEdit;

class TTopicGuideForm : public TovForm_Base, public ILXTopicGuide, public IlxToolWindow
{
    Q_OBJECT

public:
    explicit TTopicGuideForm(QWidget *owner = nullptr);
    ~TTopicGuideForm() override;

    // ILXTopicGuide
    void UpdateFont() override;
    void InitTopicGuide(const QString &text) override;
    void ReloadGuide() override;
    void ForceShow(bool wantActivate) override { TovForm_Base::ForceShow(wantActivate); }

    // IlxToolWindow
    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int zoom) override;
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    // A lookup request: the edit's text, or "Please enter text." when it is empty; the lookup itself runs after the
    // window repainted (a queued call).
    void RequestLookup();
    // The lookup of a text: a verse reference (it holds a digit and parses) or a topic.
    void DoLookup(const QString &text);
    // Puts the first 100 characters of dropped text into the edit and looks up.
    void DropText(const QString &text);
    void TogglePreview();

    // --- parts, for tests
    TovEdit *EditTopic = nullptr;
    QComboBox *ComboBoxMatchStyle = nullptr;
    QComboBox *ComboBoxSortMethod = nullptr;
    QToolButton *RzToolButtonSearch = nullptr;
    QToolButton *RzToolButtonTogglePreview = nullptr;
    QLabel *LabelPreviewCaptionLink = nullptr;
    QStatusBar *StatusBar = nullptr;
    TFrameSearchResultsTree *Tree() const { return FFrameSearchResultsTree; }
    TFrameCommentView *CommentaryPanel() const { return FFrameCommentary; }
    TFrameDictView *BookPanel() const { return FFrameDict; }
    QWidget *ActiveCard() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void FixAlignment() override;

private:
    void CreateControls();
    void PreviewLoaded(const QString &caption, TPreviewType previewType);
    void PreviewLayout(bool reselect);
    void MatchStyleChanged();
    void SortMethodChanged();
    void SaveState();

    TFrameSearchResultsTree *FFrameSearchResultsTree = nullptr;
    TFrameCommentView *FFrameCommentary = nullptr;
    TFrameDictView *FFrameDict = nullptr;
    QSplitter *RzSplitter1 = nullptr;
    QWidget *RzPanelPreviewContent = nullptr;
    QStackedWidget *CardPanel1 = nullptr;
    std::shared_ptr<IVerseRefStringParser> FVerseRefStringParser;
    bool FIgnoreChange = false;
    bool FShownOnce = false;
    QString FDelayDoLookup;
};

// The one window, made on the first call; the program installs it as the Topic Guide factory.
ILXTopicGuide *GetTopicGuideFormInstance();
TTopicGuideForm *TopicGuideFormIfMade();
