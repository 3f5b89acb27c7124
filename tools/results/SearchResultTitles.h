// The title rules of the search results tree and its guides: entry titles reduced to a grouping key or a caption,
// module titles with a leading article moved to the end, and a title's leading number part. Any thread.
#pragma once

#include <QString>

// Entry title rules. In order: double quotes removed; a leading number part ("12. ", "3a-2 ") set aside; unless
// invertArticle, a trailing part number or article (" 2", ", the") cut off; a leading article dropped, or with
// invertArticle moved behind a comma ("The Lamb" gives "Lamb, The"); with dashesToSpaces every "-" a blank; trailing
// dots and blanks cut (one character always stays); the number part put back unless dropNumberPrefix.
QString NormalizeTitle(const QString &title, bool dashesToSpaces, bool dropNumberPrefix, bool invertArticle);
// The grouping key of guide entries.
inline QString TitleGroupKey(const QString &title)
{
    return NormalizeTitle(title, true, true, false);
}
// The caption of guide entries grouped by title.
inline QString TitleCaption(const QString &title)
{
    return NormalizeTitle(title, false, false, true);
}
// A module title with its leading article moved to the end ("The Treasury" gives "Treasury, The").
QString AdjustModuleTitle(const QString &title);
// Splits a title that starts with a number part into that part and the rest; False (both empty) when it does not.
bool SplitTitleNumberPrefix(const QString &title, QString &prefix, QString &rest);
