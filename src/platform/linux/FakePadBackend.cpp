/*
 * Stands in for real pads: the setters fill per-pad arrays that poll copies out, and an index out
 * of range is ignored or answered with false.
 */
#include "platform/linux/FakePadBackend.h"

void FakePadBackend::setConnected(int pad, bool value) {
    if (valid(pad)) connected_[pad] = value;
}

void FakePadBackend::setReading(int pad, const PadReading& reading) {
    if (valid(pad)) readings_[pad] = reading;
}

void FakePadBackend::setButtons(int pad, int32_t buttons) {
    if (valid(pad)) readings_[pad].buttons = buttons;
}

void FakePadBackend::refresh() { ++refreshes_; }

bool FakePadBackend::poll(int pad, PadReading& out) {
    // Counted before the checks, so polls that fail are included.
    ++polls_;
    if (!valid(pad) || !connected_[pad]) return false;
    out = readings_[pad];
    return true;
}

bool FakePadBackend::setRumble(int pad, uint16_t left, uint16_t right) {
    if (!valid(pad) || !connected_[pad]) return false;
    rumbleCalls_.push_back(Rumble{pad, left, right});
    return true;
}
