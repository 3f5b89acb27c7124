// Tests of the window state kept in a settings store.
#include "platform/RzRegIniFile.h"
#include "uikit/ovFormState.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Saves a window's place and size under one section of a settings store and restores them into
// another window. Restore reports whether it found something usable; if not, the window keeps what
// it had. The tests either write through Save or put the keys in by hand, then compare the window
// with them.
const QString Section = QStringLiteral("TestForm");

// Leaves out taskbars and panels, so offsets from its corner lie on usable desktop.
QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(FormState, SavedGeometryComesBackInANewWindow)
{
    TRzRegIniFile store(QString(), ptIniFile);
    {
        // Destroyed before the second window exists, so the store alone carries the geometry over.
        QWidget form;
        form.setGeometry(WorkArea().left() + 40, WorkArea().top() + 50, 320, 240);
        TovFormState::Save(&form, &store, Section);
    }
    QWidget restored;
    ASSERT_TRUE(TovFormState::Restore(&restored, &store, Section));
    EXPECT_EQ(restored.size(), QSize(320, 240));
    EXPECT_FALSE(restored.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(store.ReadInteger(Section, QStringLiteral("Width"), 0), 320);
}

TEST(FormState, NothingUsableSavedLeavesTheWindowAlone)
{
    TRzRegIniFile store(QString(), ptIniFile);
    QWidget form;
    form.resize(200, 100);
    EXPECT_FALSE(TovFormState::Restore(&form, &store, Section));
    EXPECT_FALSE(TovFormState::Restore(&form, nullptr, Section));
    // One bad dimension is enough for refusal, although the height of 300 is fine.
    store.WriteInteger(Section, QStringLiteral("Width"), 0);
    store.WriteInteger(Section, QStringLiteral("Height"), 300);
    EXPECT_FALSE(TovFormState::Restore(&form, &store, Section));
    EXPECT_EQ(form.size(), QSize(200, 100));
}

TEST(FormState, AWindowSavedOffEveryScreenComesBackOnTheDesktop)
{
    TRzRegIniFile store(QString(), ptIniFile);
    // The size is valid, so the entry is accepted and just its position has to be corrected.
    store.WriteInteger(Section, QStringLiteral("Left"), -50000);
    store.WriteInteger(Section, QStringLiteral("Top"), 90000);
    store.WriteInteger(Section, QStringLiteral("Width"), 300);
    store.WriteInteger(Section, QStringLiteral("Height"), 200);
    store.WriteBool(Section, QStringLiteral("Maximized"), true);
    QWidget form;
    ASSERT_TRUE(TovFormState::Restore(&form, &store, Section));
    // Any overlap with the combined area of the screens will do; no exact position is promised.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->virtualGeometry().intersects(form.frameGeometry()));
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
}
