// The list of linked audio Bibles in the configuration dialog: one row per audio Bible, and the frame that holds the
// rows, links new folders, removes entries and chooses the active one, all on a copy of the list.
#pragma once

#include "audio/LXChapterAudioCollection.h"
#include "uikit/ovDPIAwareFrameBase.h"

#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TovScrollBox;

class TFrame_AudioBibleItem : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TFrame_AudioBibleItem(QWidget *owner = nullptr);

    TLXChapterAudioData *ChapterAudio() const { return FChapterAudio; }
    // Shows the entry's name, base folder and warning (missing files, or no verse timing).
    void SetChapterAudio(TLXChapterAudioData *value);
    bool IsActiveAudio() const { return FIsActiveAudio; }
    void SetIsActiveAudio(bool value);
    const QString &WarnMessage() const { return FWarnMessage; }
    // The global icon drawn beside the warning; -1 without a warning.
    int WarnIconIndex() const { return FWarnIconIndex; }
    bool Hovering() const { return FHovering; }

    QWidget *PanelBackground;
    QToolButton *RzToolButton_Active;
    QWidget *PanelText;
    QLabel *RzLabelCaption;
    QLabel *RzLabelPath;
    QWidget *PaintBoxWarn;
    QToolButton *RzToolButtonDelete;

Q_SIGNALS:
    void OnRemove();
    // A click anywhere on the row but the remove button.
    void OnWantActive();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetHovering(bool value);

    TLXChapterAudioData *FChapterAudio = nullptr;
    bool FIsActiveAudio = false;
    bool FHovering = false;
    QString FWarnMessage;
    int FWarnIconIndex = -1;
};

class TFrame_AudioBibleListConfigure : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TFrame_AudioBibleListConfigure(QWidget *owner = nullptr);
    ~TFrame_AudioBibleListConfigure() override;

    // Copies source and builds the rows.
    void Init(const TLXChapterAudioDataCollection &source);
    // Frees the rows and the copy.
    void UnInit();
    void ScrollActiveIntoView();

    bool CollectionChanged() const { return FCollectionChanged; }
    TLXChapterAudioDataCollection &Collection() { return FCollection; }
    const std::vector<TFrame_AudioBibleItem *> &ItemFrames() const { return FItems; }
    QLabel *SpacerLabel() const { return FSpacerLabel; }

    // "Link an Audio Bible": asks for a folder, links it and adds the result.
    void ButtonNewClick();

    QPushButton *ButtonNew;
    TovScrollBox *ovScrollBoxItems;

Q_SIGNALS:
    void OnActiveChanged();

private:
    void FreeItems();
    void BuildList();
    void ItemWantActive(TFrame_AudioBibleItem *item);
    void ItemRemove(TFrame_AudioBibleItem *item);
    void RemoveRequested();
    // The folder the user picks, checked; empty when the user cancels.
    QString AskFolder();
    void LinkFolder(const QString &folder);

    TLXChapterAudioDataCollection FCollection;
    QWidget *FItemsHost;
    QVBoxLayout *FItemsLayout;
    QLabel *FSpacerLabel;
    std::vector<TFrame_AudioBibleItem *> FItems;
    bool FCollectionChanged = false;
    TLXChapterAudioData *FRemoveItemRequest = nullptr;
};
