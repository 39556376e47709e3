#pragma once
// Helpers for the end-to-end tests of the demo harness: where the program is, a window title
// of its own for each run, the pixels of its screenshots and finding its window on the X
// display.
#include <FreeImage.h>

#include <functional>
#include <string>

#include "PixelColour.h"

// The harness program built with the tests.
std::string harnessProgram();
// "qz_harness_<what>_<pid>": unique to this test process, so that the window can be found.
std::string harnessTitle(const std::string& what);
// A pixel of a screenshot, counted from the top-left corner.
Rgb pixelAt(FIBITMAP* image, int x, int y);
// The X id of the window of exactly this title (waiting for it to appear), raised above the
// others; empty when there is none.
std::string findAndRaiseWindow(const std::string& title);
// A screenshot of the window taken from the X server (written to path), as 24-bit colour;
// null when it cannot be taken. A window reaching past the screen's edge loses those rows or
// columns in the screenshot: probe well inside the areas.
FIBITMAP* grabWindow(const std::string& id, const std::string& path);
// Screenshots of the window until `done` holds for one (the frame with the change may not
// have reached the screen yet) or ten seconds have passed; the last screenshot (the caller
// unloads it), null when none could be taken.
FIBITMAP* grabUntil(const std::string& id, const std::string& path, const std::function<bool(FIBITMAP*)>& done);
// grabUntil the pixel shows the colour within tolerance.
FIBITMAP* grabWhenPixel(const std::string& id, const std::string& path, int x, int y, Rgb want, int tolerance);

