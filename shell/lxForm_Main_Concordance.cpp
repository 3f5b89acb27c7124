// The main window's part in the quick concordance: its command, the study clicks that open it, and its end.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_QuickConcordance.h"
#include "tools/concordance/QuickConcordanceTools.h"

#include <QAction>
#include <QIcon>

void TMain::CreateQuickConcordance()
{
    // The verse-list panels' concordance view and result map come with it.
    InstallQuickConcordance();
    QAction *concordance = NewAction("ActionQuickConcordance", QStringLiteral("Quick Concordance..."),
                                     {QKeySequence(Qt::SHIFT | Qt::Key_F2)});
    concordance->setIcon(QIcon(QStringLiteral(":/icons/own/concordance-view.svg")));
    connect(concordance, &QAction::triggered, this, []() {
        if (ILXQuickConcordance *window = GetQuickConcordanceForm())
            window->ForceShow(true);
    });
}

void TMain::FreeQuickConcordanceTool()
{
    FreeQuickConcordance();
}
