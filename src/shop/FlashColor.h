#pragma once
// A colour flash: a colour that blinks over a label's own colour for a number of
// half-periods. Even half-periods fade from the flash colour back to the label colour, odd
// ones from the label colour to the flash colour, so a counter turns to the flash colour at
// once, fades back, turns again and so on.
#include <cstdint>

struct FlashColorRecord {
    double elapsed = 0;      // milliseconds into the current half-period
    bool active = false;
    uint32_t color = 0;      // ARGB
    int halfPeriods = 0;
    double duration = 0;     // milliseconds for all half-periods
    int index = 0;           // the current half-period

    // Restarts the flash from its first half-period.
    void start(uint32_t flashColor, int periods, double totalMs) {
        elapsed = 0;
        active = true;
        color = flashColor;
        halfPeriods = periods;
        duration = totalMs;
        index = 0;
    }
};

// The colour to show now over `labelColor`. Moves the record on when its elapsed time has
// reached a half-period (one half-period per call), and ends it after the last one. A record
// without half-periods or with no positive, finite duration ends at once.
uint32_t blendFlashColor(FlashColorRecord& record, uint32_t labelColor);
