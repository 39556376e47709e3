#pragma once
// The pad backend over SDL2's game-controller interface. SDL is started (its game-controller
// part only, without its signal handlers) on the first refresh; when it cannot start, every
// pad reads as absent. Each refresh updates SDL's controllers, lets go of those that were
// unplugged and gives every newly found controller the lowest free pad index, which it keeps
// until it is unplugged.
//
// SDL's values are converted into the reading's form (see the functions in sdlpad): its
// buttons into the mask bits of PadBackend.h, its triggers (0 to 32767) onto 0 to 255 and its
// stick y axis (pointing down) turned to point up.
//
// SDL ends a rumble after at most about a minute while the reading's rumble runs until it is
// changed: a running rumble is sent again on every refresh, which only extends it.
//
// Threads: one thread, as the gamepad table is.
#include <cstdint>

#include "platform/linux/PadBackend.h"

struct _SDL_GameController;

namespace sdlpad {
// The mask bit of an SDL controller button (SDL_GameControllerButton); 0 for buttons the
// mask has no bit for (guide, paddles, touch pad, ...).
int32_t buttonBit(int sdlButton);
// An SDL trigger axis (0 to 32767; lower values read as 0) on 0 to 255, rounded.
int32_t triggerValue(int32_t sdlAxis);
// An SDL stick axis as the reading holds it: x as it is, y negated (-32768 becomes 32767).
int32_t stickX(int32_t sdlAxis);
int32_t stickY(int32_t sdlAxis);
}  // namespace sdlpad

class SdlPadBackend : public PadBackend {
public:
    SdlPadBackend() = default;
    ~SdlPadBackend() override;
    SdlPadBackend(const SdlPadBackend&) = delete;
    SdlPadBackend& operator=(const SdlPadBackend&) = delete;

    void refresh() override;
    bool poll(int pad, PadReading& out) override;
    bool setRumble(int pad, uint16_t left, uint16_t right) override;

private:
    bool ready();
    void closeSlot(int pad);

    bool decided_ = false;
    bool started_ = false;
    _SDL_GameController* slots_[kPadCount] = {};
    uint16_t rumbleLeft_[kPadCount] = {};
    uint16_t rumbleRight_[kPadCount] = {};
};
