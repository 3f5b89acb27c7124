// Sharing verses and selected text by e-mail: the desktop's mail handler ("xdg-email") opens a new message in the
// user's mail program with the share's title as its subject and its text as its body.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

class QWidget;
class TLXBibleModule;

// True when the desktop's mail handler is installed (found on the PATH); callers show their share items only then.
bool ShareAvailable();
// Opens a new mail with the title as subject and the text as body. form is the window the share starts from: a mail
// handler that cannot be started or reports a failure is explained in a message box over it. Nothing while
// ShareAvailable is false.
void ShareText(const QString &text, const QString &title, QWidget *form);
// Shares the verse ranges of a Bible in the user's copy format, titled with their references and the Bible's title.
// Nothing while ShareAvailable is false or without ranges.
void ShareVerses(const TLXBibleModule &bible, const TVerseRangeList &ranges, QWidget *form);
