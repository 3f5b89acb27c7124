// The pictures and texts compiled into the small windows' library (":/lectrix/shell/...").
#pragma once

#include <QString>

// Registers the library's resources; called by every user before the first read (a static library must).
void InitShellWindowsResources();
// A text of the resources by name ("LICENSE", "third-party-notices.txt"); empty when missing.
QString ShellWindowsText(const QString &name);
