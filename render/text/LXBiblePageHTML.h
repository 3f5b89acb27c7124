// Parts of the verse page builder that other units and tests use on their own: the Strong's word spans, the
// paging bar and the page vocabulary.
#pragma once

#include "render/text/LXPageBuild.h"

#include <QString>

#include <memory>

class TPerlRegEx;

// The pattern of WrapStrongsWordSpans, built once per page.
std::unique_ptr<TPerlRegEx> NewStrongsWordSpansRegex();
// Verse text with Strong's codes (code 2 or 3, "$" and hexadecimal digits, each after a blank): each word with its
// codes goes into a span of class "GlxStrongsSpan" with the codes on a line of their own under the word (a copy
// sees a blank there); "+r/", "-r/", "<<" and ">>" and the text before them are copied as they are. Unchanged with
// StrongsInline.
QString WrapStrongsWordSpans(const QString &text, TPerlRegEx &regex, bool strongsInline);
// The paging bar of a verse list ("Showing 1 to 100 of 250." with the Previous, Result Map and Next links); empty
// when the list is not paged.
QString VerseListPagingBar(const TVLNextPrev &nextPrev, qsizetype listSize, bool hasResultMap);
