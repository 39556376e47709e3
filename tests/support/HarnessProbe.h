#pragma once
// Helpers for the end-to-end tests of the demo harness: where the program is, a window title
// of its own for each run, the pixels of its screenshots and finding its window on the X
// display.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PixelColour.h"
#include "TempDir.h"

// The harness program built with the tests.
std::string harnessProgram();
// "qz_harness_<what>_<pid>": unique to this test process, so that the window can be found.
std::string harnessTitle(const std::string& what);
// A pixel of a screenshot, counted from the top-left corner.
Rgb pixelAt(FIBITMAP* image, int x, int y);
// The X id of the window of exactly this title (waiting for it to appear), raised above the
// others; empty when there is none.
std::string findAndRaiseWindow(const std::string& title);
// The window manager's close (WM_DELETE_WINDOW) sent to the window of that X id; false when
// the display cannot be opened.
bool sendWindowCloseRequest(const std::string& id);
// A screenshot of the window taken from the X server (written to path), as 24-bit colour;
// null when it cannot be taken. A window reaching past the screen's edge loses those rows or
// columns in the screenshot: probe well inside the areas.
FIBITMAP* grabWindow(const std::string& id, const std::string& path);
// A pixel of the whole screen (the root window), counted from its top-left corner, read alone
// from the X server. Black when it cannot be read.
Rgb screenPixel(int x, int y);
// Screenshots of the window until `done` holds for one (the frame with the change may not
// have reached the screen yet) or ten seconds of the game's time have passed (a minute of the
// machine's for a program that reports no time, as the harness); the last screenshot (the
// caller unloads it), null when it could not be taken. Only that one is written to path.
FIBITMAP* grabUntil(const std::string& id, const std::string& path, const std::function<bool(FIBITMAP*)>& done);
// grabUntil the pixel shows the colour within tolerance.
FIBITMAP* grabWhenPixel(const std::string& id, const std::string& path, int x, int y, Rgb want, int tolerance);

// The harness started with the arguments and a window title of its own ("--title" is added),
// its output in the folder's "harness.log"; open() waits for its first frame and finds and
// raises its window.
class HarnessWindow {
public:
    // what: the title's middle part (harnessTitle)
    HarnessWindow(const TempDir& dir, const std::string& what, const std::vector<std::string>& args);
    // A failure names what did not come and carries the log.
    ::testing::AssertionResult open();

    const std::string log;
    const std::string title;
    ChildProcess child;
    std::string id;  // the window, once open() succeeded
};
