// The Word Trees window's registration and its two procedures.
#include "contracts/lxIntf_WordTree.h"

namespace {

// Main thread only.
WordTreeFormGetter RegisteredWordTreeGetter;

} // namespace

void RegisterWordTreeFormGetter(WordTreeFormGetter getter)
{
    RegisteredWordTreeGetter = std::move(getter);
}

bool WordTreeFormAvailable()
{
    return static_cast<bool>(RegisteredWordTreeGetter);
}

IlxWordTreeForm *GetWordTreeForm()
{
    // Calling an empty std::function would raise std::bad_function_call, so the missing getter is
    // turned into the exception callers can name.
    if (!RegisteredWordTreeGetter)
        throw EWordTreeFormNotRegistered(QStringLiteral("Form getter not registered."));
    return RegisteredWordTreeGetter();
}

void ShowWordTree(const QString &searchText, TLXBibleModule *bible, const TVerseRangeList &vrl, bool caseSensitive,
                  bool fromVerseList)
{
    // The getter runs twice here and has to return the same window both times, otherwise one
    // window would be shown and another filled.
    GetWordTreeForm()->ForceShow(true);
    GetWordTreeForm()->InitTree(searchText, bible, vrl, caseSensitive, fromVerseList);
}
