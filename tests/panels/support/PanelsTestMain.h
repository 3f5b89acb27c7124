// The main window of the panel tests and the panels demo: the fake main window plus the few things the shell does
// that panels rely on (following the Bible panel's verse in the commentary panel, serving links the panels open), and
// the default library opened into the process-wide module arrays.
#pragma once

#include "tests/support/doubles/FakeMain.h"

#include <QStringList>

#include <functional>

#include <memory>
#include <vector>

class TLXBibleModule;
class TLXCommentaryModule;
class TLXDictionaryModule;
struct TLXLink;

// Every call is recorded as TFakeMain records it; then:
// - SetLastGoToVerse loads the commentary panel (CommentPanel) at the verse when FollowVerseInCommentary is on and a
//   commentary is open;
// - LoadResourceLink parses the link in the context of the sender panel's module and serves bible, activeverselist,
//   cmty, book and strongs links in BiblePanel, CommentPanel and DictPanel; other actions are only recorded. A link
//   that does not parse (or a Strong's link without its lexicon) adds its message to LinkErrors;
// - UpdateBibleTextDisplays reloads every Bible panel.
class TPanelsTestMain : public TFakeMain
{
public:
    bool FollowVerseInCommentary = true;
    QStringList LinkErrors;

    void SetLastGoToVerse(int vnum) override;
    void LoadResourceLink(const QString &src, const TLXSearchKeysData &highLightData, bool ctrlAction, bool focus,
                          QWidget *senderFrame) override;
    void LoadResourceLink(const QString &src, bool ctrlAction, bool focus, QWidget *senderFrame) override;
    void UpdateBibleTextDisplays(bool saveScrollPos, bool onlyTrueBiblePanels) override;

private:
    void ServeLink(const QString &src, bool focus, QWidget *senderFrame);
    void ServeBibleLink(const TLXLink &link, bool focus);
    void ServeBookLink(const TLXLink &link, bool focus);
};

// The modules of the default library that the build writes beside the programs, opened into BibleModules (KJV, WEB,
// then KJVSL: the KJV opened a second time with its Strong's numbers shown, as the main window does), CommentaryModules
// and BookModules, and the globals ReferenceBible, StrongsLinkedBible, GreekLexicon, HebrewLexicon and
// LoadedModuleNames, for the holder's life; the destructor empties those globals again. Missing files leave their
// member null: Complete() says whether all were found.
class TPanelsLibrary
{
public:
    TPanelsLibrary();
    ~TPanelsLibrary();
    TPanelsLibrary(const TPanelsLibrary &) = delete;
    TPanelsLibrary &operator=(const TPanelsLibrary &) = delete;

    bool Complete() const { return KJV && WEB && KJVSL && MHCC && Nave && StrGrk && StrHeb; }
    // The folder the modules were read from.
    static QString ModulesFolder();

    TLXBibleModule *KJV = nullptr;
    TLXBibleModule *WEB = nullptr;
    TLXBibleModule *KJVSL = nullptr;
    TLXCommentaryModule *MHCC = nullptr;
    TLXDictionaryModule *Nave = nullptr;
    TLXDictionaryModule *StrGrk = nullptr;
    TLXDictionaryModule *StrHeb = nullptr;

private:
    TLXBibleModule *OpenBible(const QString &fileName);
    template <typename TModule> TModule *OpenLibraryModule(const QString &fileName);

    std::vector<std::unique_ptr<TLXBibleModule>> FBibles;
    std::vector<std::unique_ptr<TLXDictionaryModule>> FLibraryModules;
};

// The default library for a test suite, opened once per process after what the panels' windows need (settings
// defaults, start-up colours, the image lists, the module chooser's hooks); ReleaseSuiteLibrary closes it. Null when
// the library was not built or a module is missing.
TPanelsLibrary *OpenSuiteLibrary();
void ReleaseSuiteLibrary();

// Calls start, which runs a modal window, and during once that window shows. A modal window that during leaves open
// is a test failure and is hidden, so a failing test never hangs.
void WhileModal(const std::function<void()> &during, const std::function<void()> &start);
