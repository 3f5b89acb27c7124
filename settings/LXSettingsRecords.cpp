// The plain display records of the settings.
#include "settings/LXSettingsRecords.h"

bool TPropertiesBibleView::AnyMarginContentSelected() const
{
    return LinkCommentaries || LinkDictionaries || ShowEditLinks || ShowFootnotes;
}
