// The references box, the Bible button and the formatting button that the copy and paste windows share.
#pragma once

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TLXModuleSelectButton;
class TovMRUComboBox;
class TRzRegIniFile;

struct TVerseRangeControls
{
    QLabel *LabelRange = nullptr;
    TovMRUComboBox *Range = nullptr;
    QLabel *LabelBible = nullptr;
    TLXModuleSelectButton *Bible = nullptr;
    QPushButton *ButtonFormat = nullptr;
};

// Makes the controls in window and lays them out with their examples in content: "Specify Verse(s):" over the
// references box (its history the "Export" list under "MRUs" of historyStore; none when null), "Bible text:" with a
// Bible button, and "Configure &Formatting..." at the right.
TVerseRangeControls AddVerseRangeControls(QWidget &window, QVBoxLayout &content, TRzRegIniFile *historyStore);
