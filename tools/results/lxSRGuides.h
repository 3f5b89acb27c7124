// The two study guides as node lists: the Verse Guide of a verse range (library entries on or referring to it) and
// the Topic Guide of a topic (book entries whose titles match it).
#pragma once

#include "tools/results/lxSRNodes.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// The Verse Guide of first..last (global verses, first <= last) over the open commentaries and books: the commentary
// groups first ("Commentaries ON", "Commentaries REFERENCING"), then the book entries grouped by module (sortByBook)
// or by title; a single "No library entries referencing ... found." node when nothing refers to the range. Stops
// between modules and groups as soon as stop reads non-zero (the list is then incomplete). count receives the
// entries. Any thread; takes the user-module read lock.
TVirtualTreeNodeList BuildVerseGuide(int first, int last, bool sortByBook, const std::atomic<int64_t> &stop,
                                     int &count);

// Whether book entry titles match a topic, exactly (letter case ignored), loosely (the topic as a whole word with
// an optional "s", or all of its word stems) or very loosely (similar spelling of the title or of one of its words).
class TTopicMatcher
{
public:
    TTopicMatcher(const QString &topic, bool doLoose, bool doVeryLoose);
    bool Matches(const QString &title) const;

private:
    QString FTopic;
    bool FDoLoose;
    bool FDoVeryLoose;
    QStringList FStems;
    QRegularExpression FTitleExpression;
    QRegularExpression FWordExpression;
};

// The Topic Guide: matching entries of the open books grouped by module (sortByBook) or by title, groups in key
// order; status receives "Searching <short title>" per book. count receives the entries; exactMatch the top-level
// position of the title group whose key equals the topic (ASCII letter case ignored; only grouped by title), or -1.
// Takes the user-module read lock.
TVirtualTreeNodeList BuildTopicGuide(const QString &topic, bool sortByBook, bool doLoose, bool doVeryLoose,
                                     const std::function<void(const QString &)> &status, int &count, int &exactMatch);
