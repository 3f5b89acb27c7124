// The mocks of the contracts, for tests that state what must be called: the pattern for expectations.
#include "tests/support/doubles/ContractMocks.h"

#include <gtest/gtest.h>

using ::testing::_;
using ::testing::InSequence;
using ::testing::Return;

namespace {

// Code as a tool would write it: status text while it works, and the Bible panel's verse afterwards.
int ShowWork(ILXMain &main)
{
    main.SetStatusText(QStringLiteral("Searching..."), true);
    const int verse = main.FrameBible()->Verse();
    main.SetStatusText(QString(), false);
    return verse;
}

} // namespace

TEST(ContractMocks, MainWindowCallsMeetTheirExpectations)
{
    TMockLXMain main;
    TMockLXBibleViewer bible;
    EXPECT_CALL(bible, Verse()).WillOnce(Return(26137));
    {
        InSequence order;
        EXPECT_CALL(main, SetStatusText(QStringLiteral("Searching..."), true));
        EXPECT_CALL(main, FrameBible()).WillOnce(Return(&bible));
        EXPECT_CALL(main, SetStatusText(QString(), false));
    }
    EXPECT_EQ(ShowWork(main), 26137);
}

TEST(ContractMocks, ToolWindowsAndEditorAreMockedToo)
{
    TMockLXToolWindow window;
    EXPECT_CALL(window, NotifyGlobalZoomChanged(150));
    EXPECT_CALL(window, NotifyPropsChanged(TPropsChangeTypes({pcBible})));
    RegisterToolWindow(&window);
    NotifyToolWindowsGlobalZoomChanged(150);
    NotifyToolWindowsPropsChanged({pcBible});
    UnregisterToolWindow(&window);

    TMockLXModuleEntryEditor editor;
    EXPECT_CALL(editor, Editing()).WillRepeatedly(Return(false));
    EXPECT_CALL(editor, InsertResourceLink(_)).Times(0);
    RegisterEditorFormGetter([&](bool) { return &editor; }, {});
    EXPECT_FALSE(EditorIsEditing());
    EditorInsertVerseRef(1);
    RegisterEditorFormGetter(nullptr, {});
}
