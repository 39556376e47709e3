#pragma once
// Helpers for the end-to-end tests of the demo harness: where the program is, a window title
// of its own for each run, the pixels of its screenshots and finding its window on the X
// display.
#include <FreeImage.h>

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
