// What the main window's user-module commands share with their tests: the print bodies of whole user modules and the
// pause before a deletion is confirmed.
#pragma once

#include <QString>

#include <chrono>

class TLXBibleModule;
class TLXCommentaryModule;
class TLXDictionaryModule;

// The HTML body that prints a whole user commentary: every verse entry of the Bible's verses, each under its verse
// reference; empty when the commentary has no verse entry.
QString UserCommentaryPrintBody(const TLXCommentaryModule &commentary, const TLXBibleModule &bible);
// The same for a user book: every entry under its title (an entry without text says so); empty for no entries.
QString UserBookPrintBody(const TLXDictionaryModule &book, const TLXBibleModule &bible);

// The pause with the busy cursor before the deletion of a user module is asked about (1 second), so that a
// double click cannot confirm it unread. Tests shorten it; returns the pause it replaces.
std::chrono::milliseconds SetUserModuleDeletePause(std::chrono::milliseconds pause);
std::chrono::milliseconds UserModuleDeletePause();
