// The English-Strong's indexer as the panels, the verse lists and the main window reach it: one tool window, made on
// the first request by the factory that the tools install at start-up.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <functional>

// Implemented by the indexer window. Main thread only.
class ILXEnglishStrongsIndexer
{
public:
    // Trims the text; an empty text does nothing. Otherwise puts it into the search box with all of it selected,
    // shows and activates the window and runs the search.
    virtual void InitESI(const QString &text) = 0;
    // Sets the scope to vrl (the whole Bible when vrl is empty) without running a search, then InitESI(text).
    virtual void InitESIWithVRL(const QString &text, const TVerseRangeList &vrl) = 0;
    // Restores and shows the window, activating it when asked.
    virtual void ForceShow(bool wantActivate) = 0;

protected:
    virtual ~ILXEnglishStrongsIndexer() = default;
};

// Returns the one indexer window, making it on the first call; the window lives until the program ends.
using TLXEnglishStrongsIndexerFactory = std::function<ILXEnglishStrongsIndexer *()>;

// Installed by the tools at start-up; an empty factory uninstalls it.
void SetEnglishStrongsIndexerFactory(TLXEnglishStrongsIndexerFactory factory);
// Whether a factory is installed: callers hide the indexer's commands without one.
bool EnglishStrongsIndexerAvailable();
// The indexer window through the factory; null without one.
ILXEnglishStrongsIndexer *GetESIForm();
