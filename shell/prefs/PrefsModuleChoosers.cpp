// The module choosers and colour boxes of the preferences pages.
#include "shell/prefs/PrefsModuleChoosers.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "settings/LXColorProfile.h"
#include "uikit/lxColorComboBox.h"

#include <QVariant>

// Builds the module choosers of the preferences pages and moves values between the settings and
// the controls. Modules are stored as short titles and looked up again on loading, while a colour
// box also remembers the exact value it was loaded with.
TLXModuleSelectButton *NewPrefsChooser(const char *name, TLXModuleSelectionTypes types)
{
    auto *chooser = new TLXModuleSelectButton;
    chooser->setObjectName(QString::fromLatin1(name));
    chooser->SetModuleSelectionTypes(types);
    chooser->setMinimumWidth(260);
    chooser->setMaximumWidth(420);
    return chooser;
}

TLXModuleRef OpenModuleOfKind(const QString &shortTitle, TLXModuleSelectionTypes types)
{
    if (shortTitle.isEmpty())
        return {};
    // A module of a kind the chooser does not offer is treated like one that was not found.
    const TLXModuleRef module = FindModuleByShortTitle(shortTitle);
    if (module.Bible())
        return types.Contains(mstBibles) ? module : TLXModuleRef();
    if (module.Commentary())
        return types.Contains(mstCommentaries) ? module : TLXModuleRef();
    if (module.Library())
        return types.Contains(mstBooks) ? module : TLXModuleRef();
    return {};
}

void LoadPrefsChooser(TLXModuleSelectButton *chooser, const QString &shortTitle, TLXModuleRef fallback)
{
    const TLXModuleRef module = OpenModuleOfKind(shortTitle, chooser->ModuleSelectionTypes());
    // The fallback serves for an empty title, an unknown one or a wrong kind; it is not checked
    // against the chooser's kinds itself.
    chooser->SetModule(module ? module : fallback);
}

QString PrefsChooserTitle(const TLXModuleSelectButton *chooser)
{
    return ModuleShortTitle(chooser->Module());
}

TLXModuleRef FirstBookModule()
{
    // Calling front on an empty list is undefined, hence the test.
    return BookModules.empty() ? TLXModuleRef() : TLXModuleRef(BookModules.front());
}

TLXModuleRef FirstCommentaryModule()
{
    return CommentaryModules.empty() ? TLXModuleRef() : TLXModuleRef(CommentaryModules.front());
}

void LoadPrefsColor(TLXColorComboBox *box, TColor value, TColor defaultColor)
{
    // Kept so that PrefsColor can return this very value if the colour is not changed.
    box->setProperty("lxTColor", value);
    box->SetDefaultColor(ColorFromTColor(defaultColor));
    box->SetColor(ColorFromTColor(value));
}

TColor PrefsColor(const TLXColorComboBox *box)
{
    const TColor loaded = box->property("lxTColor").toInt();
    // An unchanged colour returns the loaded value without a conversion through QColor, which
    // might not give the same number back.
    return box->Color() == ColorFromTColor(loaded) ? loaded : TColorFromColor(box->Color());
}
