// The plain display records of the settings: colours, fonts and the display properties of Bible and verse-list panels.
#pragma once

#include <QString>

#include <cstdint>

// A colour as the settings store it: 0x00BBGGRR (red in the lowest byte). A value whose highest byte is 0xFF names a
// system colour (see the constants below). Fields whose name ends in RGB hold 0x00RRGGBB instead, -1 meaning none.
using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clHighlight = static_cast<TColor>(0xFF00000Du);
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);
constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010u);
constexpr TColor clBtnText = static_cast<TColor>(0xFF000012u);
constexpr TColor clBtnHighlight = static_cast<TColor>(0xFF000014u);
constexpr TColor cl3DDkShadow = static_cast<TColor>(0xFF000015u);

struct TPropertiesBaseColors
{
    TColor BackgroundColor = 0;
    TColor TextColor = 0;
    TColor LinkColor = 0;

    friend bool operator==(const TPropertiesBaseColors &, const TPropertiesBaseColors &) = default;
};

struct TPropertiesBaseFont
{
    QString FontName;
    // Points.
    int32_t Size = 0;

    friend bool operator==(const TPropertiesBaseFont &, const TPropertiesBaseFont &) = default;
};

// Colours of footnote markers, Strong's-number links and the commentary and dictionary margin links in Bible text.
struct TPropertiesResourceViewBibleColors
{
    TColor FootnotesColor = 0;
    TColor StrongsLinkColor = 0;
    TColor CommentLinkColor = 0;
    TColor DictLinkColor = 0;

    friend bool operator==(const TPropertiesResourceViewBibleColors &,
                           const TPropertiesResourceViewBibleColors &) = default;
};

// Display properties of a Bible or verse-list panel.
struct TPropertiesBibleView
{
    TPropertiesBaseColors Colors;
    TPropertiesBaseFont Font;
    TPropertiesResourceViewBibleColors BibleColors;
    // Follow the default font and colours.
    bool UseDefaultFont = false;
    // Paragraph layout instead of one verse per line.
    bool ParaMode = false;
    bool ShowParaMarks = false;
    // Commentary and dictionary links in the margin.
    bool LinkCommentaries = false;
    bool LinkDictionaries = false;
    // Margin links that open the user's own commentary entry of a verse for editing.
    bool ShowEditLinks = false;
    bool ShowFootnotes = false;
    // How supplied (italic) words are shown: 0 in italics, 1 in brackets, 2 plain, other as 0.
    uint8_t ItalicsMode = 0;
    // Abbreviation of the Bible shown beside the main one.
    QString LastCompareVersion;
    bool ShowCompare = false;
    bool ShowUserHighlights = false;

    // The verse-list panel shows its margin only when this is True.
    bool AnyMarginContentSelected() const;

    friend bool operator==(const TPropertiesBibleView &, const TPropertiesBibleView &) = default;
};
