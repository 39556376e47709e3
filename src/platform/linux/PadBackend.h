#pragma once
// Where the gamepad table gets its readings from: up to four pads by index, each polled for
// one reading in the form the table computes with, and two rumble motors per pad.
//
// A reading holds the button mask with the bits listed below, the two triggers on 0 to 255
// and the four stick axes on -32768 to 32767 with y pointing up. A backend converts its
// device's own values into that form (SdlPadBackend); FakePadBackend plays back readings a
// test sets.
#include <cstdint>

// Bits of PadReading::buttons.
namespace padbits {
constexpr int32_t kDpadUp = 0x0001;
constexpr int32_t kDpadDown = 0x0002;
constexpr int32_t kDpadLeft = 0x0004;
constexpr int32_t kDpadRight = 0x0008;
constexpr int32_t kStart = 0x0010;
constexpr int32_t kBack = 0x0020;
constexpr int32_t kLeftThumb = 0x0040;
constexpr int32_t kRightThumb = 0x0080;
constexpr int32_t kLeftShoulder = 0x0100;
constexpr int32_t kRightShoulder = 0x0200;
constexpr int32_t kA = 0x1000;
constexpr int32_t kB = 0x2000;
constexpr int32_t kX = 0x4000;
constexpr int32_t kY = 0x8000;
}  // namespace padbits

struct PadReading {
    int32_t buttons = 0;
    int32_t leftTrigger = 0;
    int32_t rightTrigger = 0;
    int32_t thumbLX = 0;
    int32_t thumbLY = 0;
    int32_t thumbRX = 0;
    int32_t thumbRY = 0;
};

class PadBackend {
public:
    static constexpr int kPadCount = 4;

    virtual ~PadBackend() = default;
    // Called once per update of the table, before the pads are polled (a backend looks for
    // pads that came or went here).
    virtual void refresh() {}
    // The pad's current reading; false when there is no pad at that index (0 to 3).
    virtual bool poll(int pad, PadReading& out) = 0;
    // Sets the speeds of the pad's low-frequency (left) and high-frequency (right) motors;
    // they keep running at that speed until the next call. False when there is no such pad.
    virtual bool setRumble(int pad, uint16_t left, uint16_t right) = 0;
};
