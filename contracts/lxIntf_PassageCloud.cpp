// The word cloud window's registration and its two procedures.
#include "contracts/lxIntf_PassageCloud.h"

namespace {

// Main thread only.
PassageCloudFormGetter RegisteredPassageCloudGetter;

} // namespace

void RegisterPassageCloudFormGetter(PassageCloudFormGetter getter)
{
    RegisteredPassageCloudGetter = std::move(getter);
}

bool PassageCloudFormAvailable()
{
    return static_cast<bool>(RegisteredPassageCloudGetter);
}

ILXPassageCloud *GetPassageCloudForm()
{
    // Calling an empty std::function would throw std::bad_function_call, so this test gives
    // callers the program's own exception instead.
    if (!RegisteredPassageCloudGetter)
        throw EPassageCloudFormNotRegistered(QStringLiteral("Form getter not registered."));
    return RegisteredPassageCloudGetter();
}

void ShowPassageCloud(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList)
{
    ILXPassageCloud *form = GetPassageCloudForm();
    // With no getter registered the line above has already thrown, so neither call runs; the
    // passage is set before the window appears.
    form->SetData(bible, vrl, fromVerseList);
    form->ForceShow(true);
}
