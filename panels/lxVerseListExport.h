// The verse-list panel's export and print of its whole list: the lines of the file, the page printed, and the
// progress window shown while a long list is formatted.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;
class TLXBibleModule;

// Told the number of verses formatted so far.
using TVerseListProgress = std::function<void(int done)>;

// Each verse of the list in its order, one line in the copy format (HTML or plain text), followed by a line "<p>" in
// HTML or an empty line in text.
QStringList VerseListExportLines(const TVerseList &verses, const TLXBibleModule &bible, bool html,
                                 const TVerseListProgress &progress = {});

// The page printed for the list: the base style sheet of the verse-list view's colours and font with blue links,
// then each verse as HTML in the copy format followed by "<p>", one per line.
QString VerseListPrintPage(const TVerseList &verses, const TLXBibleModule &bible,
                           const TVerseListProgress &progress = {});

// A progress window over count steps, labelled with caption and without a cancel button. It comes up only once the
// work has run for MinimumDurationMs (or is estimated to run longer), is modal while it shows, and goes with the
// object.
class TVerseListWorkProgress
{
public:
    TVerseListWorkProgress(QWidget *parent, const QString &caption, int count);
    ~TVerseListWorkProgress();
    TVerseListWorkProgress(const TVerseListWorkProgress &) = delete;
    TVerseListWorkProgress &operator=(const TVerseListWorkProgress &) = delete;

    // Moves the bar to done (updated every few steps, and at the end).
    void Step(int done);
    TVerseListProgress Callback();

    static int MinimumDurationMs;

private:
    std::unique_ptr<QProgressDialog> FDialog;
    int FCount;
};
