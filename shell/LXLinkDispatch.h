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
// offer and the main window's tools. The main window sets every entry; an unset one does nothing (SelectImage: the
// image is not found; SyncActiveVerseList: no verse-list panel holds the verse).
struct TLXLinkDispatchHooks
{
    // The search keys the Bible panel marks in the next page it builds; an empty record resets them.
    std::function<void(ILXBibleViewer *panel, const TLXSearchKeysData &keys)> SetBiblePendingHighlight;
    // Sets the verse without scrolling the panel.
    std::function<void(ILXBibleViewer *panel, int verse)> SetVerseNoScroll;
    // Commentary and book panels: stop a page build without waiting; mark keys in the next page; scroll to a named
    // anchor; forget the keys once the page is loaded.
    std::function<void(ILXViewer *panel)> CancelLoading;
    std::function<void(ILXViewer *panel, const TLXSearchKeysData &keys)> SetHighlightData;
    std::function<void(ILXViewer *panel, const QString &anchor)> PositionToNamedAnchor;
    std::function<void(ILXViewer *panel)> ClearHighlightDataAfterLoad;
    // Scrolls the current verse-list panel to the verse; False when there is none or the verse is not in it.
    std::function<bool(int verse)> SyncActiveVerseList;
    // The cross references of a tskrefs link into a verse-list panel.
    std::function<void(const TLXLink &link)> LoadTSKRefs;
    // The Topic Guide: a search for the text, and the Ctrl-click form that opens it on a reference.
    std::function<void(const QString &text)> ExecuteTopicGuide;
    std::function<void(const QString &text)> InitTopicGuide;
    // The word tree of a word in a Bible over a scope.
    std::function<void(const QString &word, TLXBibleModule *bible, const TVerseRangeList &scope)> ShowWordTree;
    // The English-Strong's indexer on a word, within the ranges when there are any.
    std::function<void(const QString &word, const TVerseRangeList &ranges)> ShowEnglishStrongsIndexer;
    // The image viewer; False when it has no such image.
    std::function<bool(const QString &imageName)> SelectImage;
};

// The main window's link entry point. Main thread only; keeps no state between links.
class TLXLinkDispatcher
{
public:
    TLXLinkDispatcher(ILXMain &main, TLXLinkDispatchHooks &hooks) : FMain(main), FHooks(hooks) {}

    // Parses src in the context of senderFrame's module and serves it; a link that does not parse shows its error.
    // highLightData marks search keys in the page the link opens; ctrlAction applies the user's Ctrl-click choices;
    // focus focuses the panel that shows the result. Raises only what creating a new user-module entry raised (after
    // the failed-write report).
    void LoadResourceLink(const QString &src, const TLXSearchKeysData &highLightData, bool ctrlAction, bool focus,
                          QWidget *senderFrame);
    void LoadResourceLink(const QString &src, bool ctrlAction, bool focus, QWidget *senderFrame);

private:
    void DoEdit(TLXLink &link);
    void DoBible(const TLXLink &link, const TLXSearchKeysData &keys, bool ctrlAction, bool focus, ILXViewer *sender);
    void DoBibleCtrl(const TLXLink &link, const TLXSearchKeysData &keys, ILXViewer *sender);
    void SetBiblePanel(ILXBibleViewer *panel, const TLXLink &link, const TLXSearchKeysData &keys,
                       bool animateHighlightOut);
    void DoStrongs(const TLXLink &link, bool ctrlAction, bool focus);
    void DoSearch(const TLXLink &link);
    void DoTree(const TLXLink &link);
    void DoEntry(const TLXLink &link, const TLXSearchKeysData &keys, bool ctrlAction, bool focus, bool commentary);
    bool WantClone(bool ctrlAction) const;

    ILXMain &FMain;
    TLXLinkDispatchHooks &FHooks;
};

// A plain message box (no icon, the application's title, OK) centred on the screen.
void ShowPlainMessage(const QString &text);
// The same for a message that comes up by itself (the end of background work, the start, a text handed over from
// outside) while the user may be typing in another window: it takes no key in its first moment.
void ShowUnaskedMessage(const QString &text);
// The same with the warning icon, for a fault the program goes on past.
void ShowUnaskedWarning(const QString &text);

// Whether a link handed over from outside the program may be served: everything but "edit" links, which would create
// entries and rewrite a user module unasked. Texts that do not parse are refused.
bool LinkAllowedFromOutside(const QString &src);
