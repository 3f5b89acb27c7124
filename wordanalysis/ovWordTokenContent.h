// Word-token content: ordered sections of word tokens that the word trees and previews read, and its phrase search.
#pragma once

#include "engine/text/ovWordTokensIntf.h"
#include "platform/Exception.h"

#include <memory>

// A position that names no section or no token of a content ("Argument out of range").
LX_DECLARE_EXCEPTION(EArgumentOutOfRangeException, Exception);

// An empty, open content over dictionary. The dictionary is read when the content is finalized (the content then
// keeps its own copy), so whoever adds words to it must hold its lock across Finalize. The count table starts with
// room for as many tokens as the dictionary holds now.
std::shared_ptr<IovImmutableWordTokenContent>
NewWordTokenContent(std::shared_ptr<const TWordTokenDictionary> dictionary, bool caseSensitive);

// A token made of this character counts as punctuation (soft hyphens included) when phrases are joined and split.
inline bool IsTokenPunctuation(QChar c)
{
    return c.isPunct() || c == u'\x00AD';
}
