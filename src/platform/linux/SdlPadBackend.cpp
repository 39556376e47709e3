/*
 * Turns SDL controllers into the four numbered pads of the gamepad table. refresh drives
 * everything: it starts SDL on first use, updates the controller states and matches devices to
 * slots_. poll and setRumble only work on a slot that refresh has filled, so they answer false
 * before the first refresh. The rumble arrays hold the last request per slot, which refresh sends
 * again while it is not zero.
 */
#include "platform/linux/SdlPadBackend.h"

#include <SDL.h>

#include "ofLog.h"

namespace {

// SDL caps a rumble's duration; the largest is asked for and the rumble is renewed.
const Uint32 kRumbleMs = 0xFFFF;

struct ButtonBit {
    SDL_GameControllerButton button;
    int32_t bit;
};

// Used by both buttonBit and poll, so a button added here reaches both.
const ButtonBit kButtonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, padbits::kDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, padbits::kDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, padbits::kDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, padbits::kDpadRight},
    {SDL_CONTROLLER_BUTTON_START, padbits::kStart},
    {SDL_CONTROLLER_BUTTON_BACK, padbits::kBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, padbits::kLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, padbits::kRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, padbits::kLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, padbits::kRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, padbits::kA},
    {SDL_CONTROLLER_BUTTON_B, padbits::kB},
    {SDL_CONTROLLER_BUTTON_X, padbits::kX},
    {SDL_CONTROLLER_BUTTON_Y, padbits::kY},
};

}  // namespace

namespace sdlpad {

int32_t buttonBit(int sdlButton) {
    for (const ButtonBit& entry : kButtonBits)
        if (entry.button == sdlButton) return entry.bit;
    return 0;
}

// Adding 16383, half the divisor, rounds to the nearest step: 16384 gives (4177920 + 16383) /
// 32767 = 128, where plain division would give 127. The early returns keep the product well inside
// 32 bits.
int32_t triggerValue(int32_t sdlAxis) {
    if (sdlAxis <= 0) return 0;
    if (sdlAxis >= 32767) return 255;
    return (sdlAxis * 255 + 16383) / 32767;
}

int32_t stickX(int32_t sdlAxis) {
    if (sdlAxis < -32768) return -32768;
    return sdlAxis > 32767 ? 32767 : sdlAxis;
}

// The inner clamp keeps the negation from overflowing and the outer one brings the result back in
// range: -32768 becomes 32768 and then 32767.
int32_t stickY(int32_t sdlAxis) { return stickX(-stickX(sdlAxis)); }

}  // namespace sdlpad

SdlPadBackend::~SdlPadBackend() {
    // The controllers must be closed while SDL's subsystem is still running. If it never started,
    // the slots are all null and closeSlot does nothing.
    for (int pad = 0; pad < kPadCount; ++pad) closeSlot(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Decides once: after a failed start, later refreshes return at once without trying or logging
// again.
bool SdlPadBackend::ready() {
    if (decided_) return started_;
    decided_ = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // pads are read while the window is in the background too, as the host asks
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        ofLog(OF_WARNING, "Gamepad: SDL game controllers unavailable (%s); no pads", SDL_GetError());
        return false;
    }
    // the state is read directly; nobody takes SDL's events, so none are queued
    SDL_JoystickEventState(SDL_IGNORE);
    // With events off, SDL no longer updates the states by itself, which makes the explicit update
    // in refresh necessary.
    SDL_GameControllerEventState(SDL_IGNORE);
    started_ = true;
    return true;
}

void SdlPadBackend::closeSlot(int pad) {
    if (!slots_[pad]) return;
    SDL_GameControllerClose(slots_[pad]);
    slots_[pad] = nullptr;
    // Cleared so that the next controller in this slot does not inherit a running rumble.
    rumbleLeft_[pad] = rumbleRight_[pad] = 0;
}

void SdlPadBackend::refresh() {
    if (!ready()) return;
    SDL_GameControllerUpdate();
    // Unplugged pads go first, so their slots can be given to new controllers in the same refresh.
    for (int pad = 0; pad < kPadCount; ++pad)
        if (slots_[pad] && !SDL_GameControllerGetAttached(slots_[pad])) closeSlot(pad);
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) {
        if (!SDL_IsGameController(device)) continue;
        // Device indices shift as pads come and go, while the instance id stays with a controller
        // as long as it is connected. Comparing ids is what keeps a pad from being opened into a
        // second slot.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        bool known = false;
        int freeSlot = -1;
        for (int pad = 0; pad < kPadCount; ++pad) {
            if (!slots_[pad]) {
                // Keeps the first empty slot: with slots 0 and 2 taken, a new controller gets 1.
                // The loop still runs on, because a later slot may already hold this device.
                if (freeSlot < 0) freeSlot = pad;
            } else if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slots_[pad])) == id) {
                known = true;
            }
        }
        if (known) continue;
        // With all slots full no new device can be placed, so the remaining ones are not looked
        // at.
        if (freeSlot < 0) break;
        // If opening fails the slot stays null, so the next refresh tries the device again.
        slots_[freeSlot] = SDL_GameControllerOpen(device);
        if (slots_[freeSlot]) SDL_GameControllerSetPlayerIndex(slots_[freeSlot], freeSlot);
    }
    for (int pad = 0; pad < kPadCount; ++pad)
        if (slots_[pad] && (rumbleLeft_[pad] || rumbleRight_[pad]))
            SDL_GameControllerRumble(slots_[pad], rumbleLeft_[pad], rumbleRight_[pad], kRumbleMs);
}

bool SdlPadBackend::poll(int pad, PadReading& out) {
    if (pad < 0 || pad >= kPadCount || !started_ || !slots_[pad]) return false;
    SDL_GameController* controller = slots_[pad];
    // A pad can be gone before refresh has closed its slot; it then reads as absent at once.
    if (!SDL_GameControllerGetAttached(controller)) return false;
    PadReading reading;
    for (const ButtonBit& entry : kButtonBits)
        if (SDL_GameControllerGetButton(controller, entry.button)) reading.buttons |= entry.bit;
    reading.leftTrigger = sdlpad::triggerValue(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    reading.rightTrigger =
        sdlpad::triggerValue(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    reading.thumbLX = sdlpad::stickX(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX));
    reading.thumbLY = sdlpad::stickY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    reading.thumbRX = sdlpad::stickX(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX));
    reading.thumbRY = sdlpad::stickY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    out = reading;
    return true;
}

bool SdlPadBackend::setRumble(int pad, uint16_t left, uint16_t right) {
    if (pad < 0 || pad >= kPadCount || !started_ || !slots_[pad]) return false;
    // Stored so that refresh can renew it. Setting both to 0 stops the motors and ends the
    // renewal.
    rumbleLeft_[pad] = left;
    rumbleRight_[pad] = right;
    // a pad without motors answers -1; the request is still kept, as XInput keeps it
    SDL_GameControllerRumble(slots_[pad], left, right, left || right ? kRumbleMs : 0);
    return true;
}
