// Window state kept in a settings store.
#include "uikit/ovFormState.h"

#include "platform/RzRegIniFile.h"
#include "uikit/ovUIUtils.h"

#include <QWidget>

namespace {

const QString KeyLeft = QStringLiteral("Left");
const QString KeyTop = QStringLiteral("Top");
const QString KeyWidth = QStringLiteral("Width");
const QString KeyHeight = QStringLiteral("Height");
const QString KeyMaximized = QStringLiteral("Maximized");

} // namespace

void TovFormState::Save(const QWidget *form, TRzRegIniFile *store, const QString &section)
{
    if (!form || !store)
        return;
    // The normal geometry, so that a maximised window comes back to its size before maximising; the window's own
    // rectangle, without the frame, so that it comes back exactly there whatever frame the window manager adds.
    const QRect normal = form->isMaximized() ? form->normalGeometry() : form->geometry();
    store->WriteInteger(section, KeyLeft, normal.x());
    store->WriteInteger(section, KeyTop, normal.y());
    store->WriteInteger(section, KeyWidth, normal.width());
    store->WriteInteger(section, KeyHeight, normal.height());
    store->WriteBool(section, KeyMaximized, form->isMaximized());
}

bool TovFormState::Restore(QWidget *form, const TRzRegIniFile *store, const QString &section)
{
    if (!form || !store || !store->SectionExists(section))
        return false;
    const int width = store->ReadInteger(section, KeyWidth, 0);
    const int height = store->ReadInteger(section, KeyHeight, 0);
    if (width < 1 || height < 1)
        return false;
    const QSize size = QSize(width, height).expandedTo(form->minimumSize()).boundedTo(form->maximumSize());
    const QPoint at(store->ReadInteger(section, KeyLeft, form->geometry().x()),
                    store->ReadInteger(section, KeyTop, form->geometry().y()));
    form->setGeometry(QRect(at, size));
    ForceFormOnDesktop(form);
    if (store->ReadBool(section, KeyMaximized, false))
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
    return true;
}
