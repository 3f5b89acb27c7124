// The verse-list panel and the results tree as the main window fills them; implemented by the panels themselves.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <memory>

class QWidget;
class TLXBibleModule;
class TSearchResultStore;
struct TLXBibleSearchDataStruct;

// A verse-list panel as the main window fills it.
class ILXVerseListPanel
{
public:
    virtual QWidget *PanelWidget() = 0;
    virtual TLXBibleModule *Bible() const = 0;
    virtual void SetBible(TLXBibleModule *value) = 0;
    virtual TLXBibleModule *CompareBible() const = 0;
    virtual void SetCompareBible(TLXBibleModule *value) = 0;
    // Shows the verses with the description; tskRedLink is the verse the list's cross-references belong to (0: none).
    virtual void LoadVerseList(const TVerseList &vl, const QString &description, int tskRedLink) = 0;
    // Shows the hits of a Bible search: the panel keeps its own copy of the request (the keys that mark the hits,
    // one range per hit of a proximity search); barGraphVisible shows the result map, drawBreaks chapter breaks.
    virtual void LoadVerseList(const TVerseList &vl, const QString &description,
                               const TLXBibleSearchDataStruct &searchData, bool barGraphVisible, bool drawBreaks,
                               int tskRedLink) = 0;
    virtual QString PanelCaption() const = 0;
    virtual void SetPanelCaption(const QString &value) = 0;

protected:
    virtual ~ILXVerseListPanel() = default;
};

// A results tree (a library search result, a Verse Guide or a Topic Guide) as the main window fills it.
class ILXResultsTreePanel
{
public:
    virtual QWidget *PanelWidget() = 0;
    // The tree keeps the store as long as it shows it.
    virtual void LoadSearchResultStore(std::shared_ptr<TSearchResultStore> searchResults) = 0;
    virtual void SetDescription(const QString &value) = 0;
    virtual QString PanelCaption() const = 0;
    virtual void SetPanelCaption(const QString &value) = 0;

protected:
    virtual ~ILXResultsTreePanel() = default;
};
