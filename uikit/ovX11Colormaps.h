// A colormap of its own for each of the program's top-level windows on X11. Qt gives all windows of one visual the same
// colormap; on a virtual X server (Xvfb) with software OpenGL a window that lies over other windows of the program,
// beside the main window, then at times shows black (its frame's background) where it should show its picture, and
// stays so until it is moved. With a colormap of its own it shows.
#pragma once

// Watches the application's windows from now on: each top-level native window gets its colormap as Qt makes it, also
// when Qt makes a top-level's X window anew (a change of its stay-on-top flag), and the colormap goes with that native
// window. Once per application (later calls do nothing); nothing without X11.
void GiveWindowsColormapsOfTheirOwn();
