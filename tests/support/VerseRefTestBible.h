// A Bible module with the fixed versification and the usual English book names, written once per test run.
// Tests that set its book-name overrides take them off again.
#pragma once

class TLXBibleModule;

// Long names "Genesis" .. "Revelation" ("Psalms" for book 19), short names "Gen" .. "Rev"; no verse text.
TLXBibleModule &EnglishTestBible();
