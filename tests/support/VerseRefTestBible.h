// A Bible module with the fixed versification and the usual English book names, written once per test run.
// Tests that set its book-name overrides take them off again.
#pragma once

#include <cstdint>

class TLXBibleModule;

// Long names "Genesis" .. "Revelation" ("Psalms" for book 19), short names "Gen" .. "Rev"; no verse text.
TLXBibleModule &EnglishTestBible();
// The global verse number of a book, chapter and verse of EnglishTestBible().
int32_t V(int32_t book, int32_t chapter, int32_t verse);
