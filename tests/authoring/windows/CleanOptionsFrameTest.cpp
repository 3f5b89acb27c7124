// The HTML clean options panel: its boxes, their places and tab order, and the option set they stand for.
#include "authoring/windows/lxFrame_HTMLCleanOptions.h"

#include <QCheckBox>
#include <QGridLayout>

#include <gtest/gtest.h>

TEST(CleanOptionsFrame, BoxesStandForTheirOptions)
{
    TFrameHTMLCleanOptions frame;
    const struct
    {
        THTMLCleanOptions Set;
        THTMLCleanOptions Expected;
    } cases[] = {
        // The default set goes round whole: every box but "Keep Non-Breaking Spaces".
        {DefaultHTMLCleanOptions, DefaultHTMLCleanOptions},
        // One of the two options of "Keep Images" leaves the box unchecked, so neither comes back.
        {THTMLCleanOptions{coKeepImg}, THTMLCleanOptions{}},
        // Options without a box are lost.
        {THTMLCleanOptions{coKeepSupSub, coKeepParaAlign, coNoDefTableProperties, coKeepNBSP},
         THTMLCleanOptions{coKeepNBSP}},
        {THTMLCleanOptions{coKeepImg, coKeepMap, coKeepBR}, THTMLCleanOptions{coKeepImg, coKeepMap, coKeepBR}},
    };
    for (const auto &c : cases) {
        frame.SetOptions(c.Set);
        EXPECT_EQ(frame.GetOptions().Bits(), c.Expected.Bits()) << c.Set.Bits();
    }
    frame.SetOptions(DefaultHTMLCleanOptions);
    EXPECT_FALSE(frame.CheckBoxNBSP->isChecked());
    EXPECT_TRUE(frame.CheckBoxImgAndMap->isChecked());
    EXPECT_EQ(frame.GetOptions().Bits(), 1023);
}

TEST(CleanOptionsFrame, TwoColumnsInTabOrderRowByRow)
{
    TFrameHTMLCleanOptions frame;
    EXPECT_EQ(frame.CheckBoxFontStyles->text(), QStringLiteral("Keep Basic Styles (Bold, Italic, Underline, "
                                                               "Strike-through)"));
    EXPECT_EQ(frame.CheckBoxHR->text(), QStringLiteral("Keep Horizonal Lines (HR)"));
    const QList<QCheckBox *> order = {frame.CheckBoxFontStyles,    frame.CheckBoxTables,      frame.CheckBoxAnchors,
                                      frame.CheckBoxImgAndMap,     frame.CheckBoxBlockquotes, frame.CheckBoxLists,
                                      frame.CheckBoxHeadingstyles, frame.CheckBoxHR,          frame.CheckBoxBR,
                                      frame.CheckBoxNBSP};
    auto *grid = qobject_cast<QGridLayout *>(frame.layout());
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < order.size(); ++i) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(grid->indexOf(order[i]), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, i / 2) << order[i]->objectName().toStdString();
        EXPECT_EQ(column, i % 2) << order[i]->objectName().toStdString();
        if (i + 1 < order.size()) {
            EXPECT_EQ(order[i]->nextInFocusChain(), order[i + 1]) << order[i]->objectName().toStdString();
        }
    }
}
