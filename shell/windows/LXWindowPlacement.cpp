// Placing the small windows.
#include "shell/windows/LXWindowPlacement.h"

#include <QLayout>
#include <QWidget>

void FitWidthToButton(QWidget &window, const QWidget &button)
{
    // Runs a pending layout first; before that the button's position may be stale.
    if (QLayout *layout = window.layout())
        layout->activate();
    // A button at x 24 and 200 wide gives 2 * 24 + 200 = 248.
    const int width = 2 * button.x() + button.width();
    if (width > 0 && width != window.width() && window.layout()->sizeConstraint() != QLayout::SetFixedSize)
        window.resize(width, window.height());
}
