// The frame tests: each class in turn, every test on a user of its own, one browser for all of them.
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "tests/shell/frame/FrameTests.h"
#include "tests/support/SurfaceWarnings.h"

#include <QApplication>
#include <QTest>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    int failed = 0;
    {
        TLayoutsTest layouts;
        failed += RunQtTest(&layouts, argc, argv);
        TAutoHideTest autoHide;
        failed += RunQtTest(&autoHide, argc, argv);
        TTabsTest tabs;
        failed += RunQtTest(&tabs, argc, argv);
        TTabRowsTest tabRows;
        failed += RunQtTest(&tabRows, argc, argv);
        TViewTest view;
        failed += RunQtTest(&view, argc, argv);
        TKeysColorsTest keys;
        failed += RunQtTest(&keys, argc, argv);
        TModuleChoiceTest choice;
        failed += RunQtTest(&choice, argc, argv);
        TStudyToolsTest study;
        failed += RunQtTest(&study, argc, argv);
        TWordStudyTest wordStudy;
        failed += RunQtTest(&wordStudy, argc, argv);
    }
    TFrameResourceView::KillBrowsersForever();
    return failed;
}
