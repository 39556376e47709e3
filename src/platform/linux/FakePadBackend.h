#pragma once
// A pad backend that plays back what a test sets: a reading per pad index while that pad is
// "connected", and a record of every rumble call it was given.
#include <cstdint>
#include <vector>

#include "platform/linux/PadBackend.h"

class FakePadBackend : public PadBackend {
public:
    struct Rumble {
        int pad;
        uint16_t left;
        uint16_t right;
    };

    // A connected pad answers polls with its reading; a pad that is not connected fails them
    // and refuses rumble.
    void setConnected(int pad, bool connected);
    void setReading(int pad, const PadReading& reading);
    // The reading's button mask alone.
    void setButtons(int pad, int32_t buttons);

    void refresh() override;
    bool poll(int pad, PadReading& out) override;
    bool setRumble(int pad, uint16_t left, uint16_t right) override;

    int refreshCount() const { return refreshes_; }
    int pollCount() const { return polls_; }
    const std::vector<Rumble>& rumbles() const { return rumbleCalls_; }

private:
    static bool valid(int pad) { return pad >= 0 && pad < kPadCount; }

    bool connected_[kPadCount] = {};
    PadReading readings_[kPadCount];
    std::vector<Rumble> rumbleCalls_;
    int refreshes_ = 0;
    int polls_ = 0;
};
