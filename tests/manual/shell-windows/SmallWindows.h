// The pictures of the shell's small windows for the shell-windows program.
#pragma once

#include <QString>

class ILXMain;

// Writes PREFIX-about.png, -copyright, -support, -welcome, -reminder, -prompt, -crashreport, -damaged, -imageviewer,
// -paste, -verseformat, -exportverses, -bookmark,
// -bookmarktitles, -bookrange, -sysinfo and -quickstart.png; returns how many could not be written (or, with verify,
// came out blank).
int TakeSmallWindowPictures(ILXMain &main, const QString &prefix, bool verify);
