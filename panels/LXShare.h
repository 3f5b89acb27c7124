// Sharing verses and selected text through the desktop's share service. This desktop offers none (its portal shares
// only by e-mail, and the share framework it has is for older toolkits), so sharing is unavailable and callers keep
// their share items hidden.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXModules.h"

#include <QString>

class QWidget;
class TLXBibleModule;

// True when the system offers a share service; callers show their share items only then.
bool ShareAvailable();
// Shares plain text, HTML (may be empty), an internal link (may be empty) and a title from the window form; module
// names where the text comes from. Nothing while ShareAvailable is false.
void ShareText(TLXModuleRef module, const QString &text, const QString &html, const QString &appLink,
               const QString &title, QWidget *form);
// Shares the text of verse ranges of a Bible in the user's copy format. Nothing while ShareAvailable is false or
// without ranges.
void ShareVerses(const TLXBibleModule &bible, const TVerseRangeList &ranges, QWidget *form);
