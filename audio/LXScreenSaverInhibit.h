// Keeps the desktop's screen saver and idle sleep away while audio plays, through org.freedesktop.ScreenSaver.
#pragma once

// Holds (true) or releases (false) one inhibition of the session's screen-saver service; a second hold or a release
// without a hold does nothing. Without a session bus or the service nothing happens. Main thread only.
void InhibitScreenSaver(bool inhibit);
