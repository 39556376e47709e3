#pragma once
// Sets the process-wide screen metrics to a window of the given size over a design of the
// same size (fit scale 1, no offsets) and puts the previous metrics back when it goes.
#include "graphics/ScreenScale.h"

class ScopedScreen {
public:
    ScopedScreen(unsigned width, unsigned height) : saved_(ScreenScale::instance()) {
        ScreenScale& screen = ScreenScale::instance();
        screen.windowWidth = screen.usableWidth = width;
        screen.windowHeight = screen.usableHeight = height;
        screen.logicalWidth = width;
        screen.logicalHeight = height;
        screen.recalculate();
    }
    ~ScopedScreen() { ScreenScale::instance() = saved_; }
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;

private:
    const ScreenScale saved_;
};
