#include "platform/linux/FakePadBackend.h"

void FakePadBackend::setConnected(int pad, bool value) {
    if (valid(pad)) connected[pad] = value;
}

void FakePadBackend::setReading(int pad, const PadReading& reading) {
    if (valid(pad)) readings[pad] = reading;
}

void FakePadBackend::setButtons(int pad, int32_t buttons) {
    if (valid(pad)) readings[pad].buttons = buttons;
}

void FakePadBackend::refresh() { ++refreshes; }

bool FakePadBackend::poll(int pad, PadReading& out) {
    ++polls;
    if (!valid(pad) || !connected[pad]) return false;
    out = readings[pad];
    return true;
}

bool FakePadBackend::setRumble(int pad, uint16_t left, uint16_t right) {
    if (!valid(pad) || !connected[pad]) return false;
    rumbleCalls.push_back(Rumble{pad, left, right});
    return true;
}
