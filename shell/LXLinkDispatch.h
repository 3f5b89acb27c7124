// Serving an internal link: parsed by ParseLink and handed to the panel, list, search or tool its action names.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <functional>

class ILXBibleViewer;
class ILXMain;
class ILXViewer;
class QWidget;
class TLXBibleModule;
struct TLXLink;
struct TLXSearchKeysData;

// What the dispatcher needs beyond ILXMain and the panel interfaces: panel operations that only the real panels
// offer and the main window's tools. An unset entry does nothing (SelectImage: the image is not found;
// SyncActiveVerseList: no verse-list panel holds the verse).
struct TLXLinkDispatchHooks
{
    // The search keys the Bible panel marks in the next page it builds; an empty record resets them.
    std::function<void(ILXBibleViewer *Panel, const TLXSearchKeysData &Keys)> SetBiblePendingHighlight;
    // Sets the verse without scrolling the panel.
    std::function<void(ILXBibleViewer *Panel, int Verse)> SetVerseNoScroll;
    // Commentary and book panels: stop a page build without waiting; mark keys in the next page; scroll to a named
    // anchor; forget the keys once the page is loaded.
    std::function<void(ILXViewer *Panel)> CancelLoading;
    std::function<void(ILXViewer *Panel, const TLXSearchKeysData &Keys)> SetHighlightData;
    std::function<void(ILXViewer *Panel, const QString &Anchor)> PositionToNamedAnchor;
    std::function<void(ILXViewer *Panel)> ClearHighlightDataAfterLoad;
    // Scrolls the current verse-list panel to the verse; False when there is none or the verse is not in it.
    std::function<bool(int Verse)> SyncActiveVerseList;
    // The cross references of a tskrefs link into a verse-list panel.
    std::function<void(const TLXLink &Link)> LoadTSKRefs;
    // The Topic Guide: a search for the text, and the Ctrl-click form that opens it on a reference.
    std::function<void(const QString &Text)> ExecuteTopicGuide;
    std::function<void(const QString &Text)> InitTopicGuide;
    // The word tree of a word in a Bible over a scope.
    std::function<void(const QString &Word, TLXBibleModule *Bible, const TVerseRangeList &Scope)> ShowWordTree;
    // The English-Strong's indexer on a word, within the ranges when there are any.
    std::function<void(const QString &Word, const TVerseRangeList &Ranges)> ShowEnglishStrongsIndexer;
    // The image viewer; False when it has no such image.
    std::function<bool(const QString &ImageName)> SelectImage;
};

// The main window's link entry point. Main thread only; keeps no state between links.
class TLXLinkDispatcher
{
public:
    TLXLinkDispatcher(ILXMain &Main, TLXLinkDispatchHooks &Hooks) : FMain(Main), FHooks(Hooks) {}

    // Parses SRC in the context of SenderFrame's module and serves it; a link that does not parse shows its error.
    // HighLightData marks search keys in the page the link opens; CtrlAction applies the user's Ctrl-click choices;
    // Focus focuses the panel that shows the result. Raises only what creating a new user-module entry raised (after
    // the failed-write report).
    void LoadResourceLink(const QString &SRC, const TLXSearchKeysData &HighLightData, bool CtrlAction, bool Focus,
                          QWidget *SenderFrame);
    void LoadResourceLink(const QString &SRC, bool CtrlAction, bool Focus, QWidget *SenderFrame);

private:
    void DoEdit(TLXLink &Link);
    void DoBible(const TLXLink &Link, const TLXSearchKeysData &Keys, bool CtrlAction, bool Focus, ILXViewer *Sender);
    void DoBibleCtrl(const TLXLink &Link, const TLXSearchKeysData &Keys, ILXViewer *Sender);
    void SetBiblePanel(ILXBibleViewer *Panel, const TLXLink &Link, const TLXSearchKeysData &Keys,
                       bool AnimateHighlightOut);
    void DoStrongs(const TLXLink &Link, bool CtrlAction, bool Focus);
    void DoSearch(const TLXLink &Link);
    void DoTree(const TLXLink &Link);
    void DoEntry(const TLXLink &Link, const TLXSearchKeysData &Keys, bool CtrlAction, bool Focus, bool Commentary);
    bool WantClone(bool CtrlAction) const;

    ILXMain &FMain;
    TLXLinkDispatchHooks &FHooks;
};

// A plain message box (no icon, the application's title, OK) centred on the screen.
void ShowPlainMessage(const QString &Text);

// Whether a link handed over from outside the program may be served: everything but "edit" links, which would create
// entries and rewrite a user module unasked. Texts that do not parse are refused.
bool LinkAllowedFromOutside(const QString &SRC);
