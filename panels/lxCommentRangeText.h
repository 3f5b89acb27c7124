// The text of one commentary over a verse range for the commentary panel: every entry of the range under a heading
// that links to its verse and to the single entry ("View only this comment"), and the test whether the range has any.
#pragma once

#include <QString>

class TLXCommentaryModule;

// The heading above the entry of the 0-based verse index: an element of class "lxmulticmtheading" whose id begins
// with "#lxmulticmtheading", holding the verse link and the "View only this comment" link.
QString CommentaryRangeHeading(const TLXCommentaryModule &Commentary, int VerseIndex0);
// Every entry from global verse FirstVerse to LastVerse (inclusive) that exists, each after its heading, and their
// number in EntriesFound; empty with 0 for a reversed range or one without entries.
QString CommentaryRangeText(int FirstVerse, int LastVerse, const TLXCommentaryModule &Commentary, int &EntriesFound);
// Whether an entry exists at any 0-based verse index from FirstIndex0 to LastIndex0.
bool CommentaryRangeHasContent(const TLXCommentaryModule &Commentary, int FirstIndex0, int LastIndex0);
