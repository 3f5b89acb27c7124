// The record of passage-control factories: calls through it, and a clear failure while the shell has not filled it.
#include "contracts/lxPassageControls.h"

#include "platform/Exception.h"
#include "tests/support/doubles/FakePassageControls.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(PassageControls, TheControlsComeFromTheRecordAndAreRefusedWhileItIsEmpty)
{
    const TlxPassageControlFactories old = PassageControlFactories();
    PassageControlFactories() = {};
    QWidget window;
    EXPECT_THROW(NewPassageSelector(&window), Exception);
    EXPECT_THROW(NewBibleSelectButton(&window), Exception);
    {
        TFakePassageControls controls;
        TlxPassageSelectorOptions options;
        options.LiveUpdate = false;
        IlxPassageSelector *selector = NewPassageSelector(&window, options);
        EXPECT_EQ(selector->Widget()->parentWidget(), &window);
        EXPECT_EQ(controls.LastSelector(), selector);
        EXPECT_FALSE(controls.LastSelector()->Options.LiveUpdate);
        EXPECT_EQ(controls.LastButton(), nullptr);
        NewBibleSelectButton(&window);
        EXPECT_NE(controls.LastButton(), nullptr);
    }
    // The doubles put back what was there.
    EXPECT_FALSE(PassageControlFactories().NewPassageSelector);
    PassageControlFactories() = old;
}
