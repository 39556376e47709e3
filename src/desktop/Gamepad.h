#pragma once
// The gamepad functions the program exports for a host (C calling convention, unmangled
// names): up to four pads, read once per frame by GamepadUpdate into one process-wide table
// that the queries then read. The game itself does not call them.
//
// Pads are indexed 0 to 3; sticks and triggers 0 (left) and 1 (right); buttons are bit
// numbers 0 to 31 of the button mask (padbits in platform/linux/PadBackend.h), taken modulo
// 32. An index outside its range answers 0 or false, and a query with out-arguments leaves
// them untouched.
//
// GamepadUpdate, per pad: the previous mask is kept; a pad that does not answer is marked
// disconnected and keeps its last values; a pad that answers after not having answered starts
// from a cleared record; a connected pad's sticks are cut to 0 inside their dead zone (7849
// left, 8689 right, of 32767) and otherwise get their normalised axes, their length from the
// dead zone's edge (0 to 1), their angle (atan2(y, x)) and one of four direction sectors;
// its triggers read 0 at 30 or less, otherwise the reading with a length of
// (value - 30) / 225. GamepadSetRumble works only on a pad that has answered once since
// GamepadInit; speeds are clamped to 0..1 (NaN reads as 0) before scaling by 65535.
//
// The readings come from a pad backend: SDL2's game controllers unless another one was set
// (tests set a FakePadBackend). No lock: one thread calls the update and the queries.
#include <cstdint>

class PadBackend;

#define QZ_GAMEPAD_EXPORT extern "C" __attribute__((visibility("default")))

struct GamepadStick {
    int32_t x;
    int32_t y;
    float normX;
    float normY;
    float length;
    float angle;
    int32_t previousDirection;
    int32_t direction;  // 0 none, 1 up, 2 down, 3 left, 4 right
};

struct GamepadTrigger {
    int32_t value;
    float length;
    int32_t previousDown;
    int32_t down;
};

struct GamepadState {
    GamepadStick sticks[2];
    GamepadTrigger triggers[2];
    int32_t previousButtons;
    int32_t buttons;
    int32_t flags;  // bit 0 connected, bit 1 has answered since GamepadInit
};

namespace gamepad {
constexpr int32_t kLeftDeadZone = 7849;
constexpr int32_t kRightDeadZone = 8689;
constexpr int32_t kTriggerThreshold = 30;
constexpr int32_t kFullDeflection = 32767;
constexpr float kRumbleScale = 65535.0f;
constexpr int32_t kFlagConnected = 1;
constexpr int32_t kFlagRumble = 2;

// The backend the update reads (not owned; null: the SDL backend, made on first use).
void setBackend(PadBackend* backend);
// The pad's record as the last update left it (pad 0 to 3; others answer pad 0's).
const GamepadState& padState(int pad);
}  // namespace gamepad

QZ_GAMEPAD_EXPORT bool GamepadButtonDown(int32_t pad, int32_t button);
QZ_GAMEPAD_EXPORT bool GamepadButtonReleased(int32_t pad, int32_t button);
QZ_GAMEPAD_EXPORT bool GamepadButtonTriggered(int32_t pad, int32_t button);
QZ_GAMEPAD_EXPORT void GamepadInit();
QZ_GAMEPAD_EXPORT bool GamepadIsConnected(int32_t pad);
QZ_GAMEPAD_EXPORT void GamepadSetRumble(int32_t pad, float left, float right);
QZ_GAMEPAD_EXPORT void GamepadShutdown();
QZ_GAMEPAD_EXPORT float GamepadStickAngle(int32_t pad, int32_t stick);
QZ_GAMEPAD_EXPORT int32_t GamepadStickDir(int32_t pad, int32_t stick);
QZ_GAMEPAD_EXPORT bool GamepadStickDirTriggered(int32_t pad, int32_t stick, int32_t direction);
QZ_GAMEPAD_EXPORT float GamepadStickLength(int32_t pad, int32_t stick);
QZ_GAMEPAD_EXPORT void GamepadStickNormXY(int32_t pad, int32_t stick, float* x, float* y);
QZ_GAMEPAD_EXPORT void GamepadStickXY(int32_t pad, int32_t stick, int32_t* x, int32_t* y);
QZ_GAMEPAD_EXPORT bool GamepadTriggerDown(int32_t pad, int32_t trigger);
QZ_GAMEPAD_EXPORT float GamepadTriggerLength(int32_t pad, int32_t trigger);
QZ_GAMEPAD_EXPORT bool GamepadTriggerReleased(int32_t pad, int32_t trigger);
QZ_GAMEPAD_EXPORT bool GamepadTriggerTriggered(int32_t pad, int32_t trigger);
QZ_GAMEPAD_EXPORT int32_t GamepadTriggerValue(int32_t pad, int32_t trigger);
QZ_GAMEPAD_EXPORT void GamepadUpdate();
