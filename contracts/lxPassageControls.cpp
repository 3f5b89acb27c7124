// The record of passage-control factories and the two calls through it.
#include "contracts/lxPassageControls.h"

#include "platform/Exception.h"

// The record is a function-local static made on the first call and handed out by reference, so
// factories assigned through it are what the two calls below find.
TlxPassageControlFactories &PassageControlFactories()
{
    static TlxPassageControlFactories factories;
    return factories;
}

IlxPassageSelector *NewPassageSelector(QWidget *parent, const TlxPassageSelectorOptions &options)
{
    // Looked up on each call, so a factory replaced later takes effect with the next control.
    const auto &factory = PassageControlFactories().NewPassageSelector;
    if (!factory)
        throw Exception(QStringLiteral("No passage selector is available."));
    return factory(parent, options);
}

IlxBibleSelectButton *NewBibleSelectButton(QWidget *parent, const TlxBibleSelectButtonOptions &options)
{
    const auto &factory = PassageControlFactories().NewBibleSelectButton;
    if (!factory)
        throw Exception(QStringLiteral("No Bible select button is available."));
    return factory(parent, options);
}
