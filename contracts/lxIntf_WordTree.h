// The Word Trees window as the rest of the program opens it: its interface and the two procedures that reach the one
// window through a getter the word analysis registers at start-up.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "platform/Exception.h"

#include <QString>

#include <functional>

class TLXBibleModule;

// The Word Trees window. It exists at most once and lives until the program ends. Main thread only.
class IlxWordTreeForm
{
public:
    // Restores and shows the window, activating it when asked.
    virtual void ForceShow(bool wantActivate) = 0;
    virtual bool IsShowing() const = 0;
    // Shows the trees of searchText in the Bible over the passage vrl; an empty text opens the previews of the
    // passage's words. fromVerseList: the passage came from a verse list rather than from a passage selector.
    virtual void InitTree(const QString &searchText, TLXBibleModule *bible, const TVerseRangeList &vrl,
                          bool caseSensitive, bool fromVerseList) = 0;

protected:
    ~IlxWordTreeForm() = default;
};

// Makes the window on its first call and returns it from then on.
using WordTreeFormGetter = std::function<IlxWordTreeForm *()>;

// GetWordTreeForm and ShowWordTree raise this with "Form getter not registered." while no getter is registered.
LX_DECLARE_EXCEPTION(EWordTreeFormNotRegistered, Exception);

// Stores the getter (an empty one unregisters).
void RegisterWordTreeFormGetter(WordTreeFormGetter getter);
// True while a getter is registered: callers that offer word trees hide their command otherwise.
bool WordTreeFormAvailable();
// The window, made when it does not exist yet.
IlxWordTreeForm *GetWordTreeForm();
// Shows the window (activated), then InitTree with the same arguments.
void ShowWordTree(const QString &searchText, TLXBibleModule *bible, const TVerseRangeList &vrl, bool caseSensitive,
                  bool fromVerseList);
