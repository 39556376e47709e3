/*
 * Keeps a process-wide table of pad records, which GamepadUpdate fills from the current backend
 * and the query functions read. The update stores clamped raw readings, then processStick and
 * processTrigger rewrite them in place and derive lengths, angles and directions. Presses and
 * releases are found by comparing the current state with the one saved by the preceding update, so
 * a second update within a frame can hide a change from the queries. Queries never touch the
 * backend; GamepadSetRumble does, and depends on flags set by the update.
 */
#include "desktop/Gamepad.h"

#include <cmath>
#include <memory>

#include "platform/linux/PadBackend.h"
#include "platform/linux/SdlPadBackend.h"

namespace {

// Static storage starts zeroed, so before the first update each pad reads as disconnected, centred
// and with no button down.
GamepadState g_pads[PadBackend::kPadCount];
PadBackend* g_backend = nullptr;

// The SDL backend is built the first time this is reached without a replacement. A replacement set
// before the first update therefore keeps it from being created at that point.
PadBackend& backend() {
    if (g_backend) return *g_backend;
    static std::unique_ptr<SdlPadBackend> sdl(new SdlPadBackend());
    return *sdl;
}

bool validPad(int32_t pad) { return pad >= 0 && pad < PadBackend::kPadCount; }
bool validSide(int32_t side) { return side == 0 || side == 1; }

// Null stands for a bad pad or stick index; the stick queries turn it into 0, false or untouched
// outputs.
const GamepadStick* stickOf(int32_t pad, int32_t stick) {
    return validPad(pad) && validSide(stick) ? &g_pads[pad].sticks[stick] : nullptr;
}

const GamepadTrigger* triggerOf(int32_t pad, int32_t trigger) {
    return validPad(pad) && validSide(trigger) ? &g_pads[pad].triggers[trigger] : nullptr;
}

// Works on unsigned values so that bit 31 shifts down without sign extension and a negative button
// still gives a valid shift: 33 tests bit 1, -1 tests bit 31.
bool bitSet(int32_t mask, int32_t button) {
    return ((static_cast<uint32_t>(mask) >> (static_cast<uint32_t>(button) & 31u)) & 1u) != 0;
}

int32_t clampAxis(int32_t value) { return value < -32768 ? -32768 : (value > 32767 ? 32767 : value); }
int32_t clampTrigger(int32_t value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// The dead zone is round: the distance from the centre is tested, not each axis. A reading of
// (6000, 6000) has magnitude about 8485, so it passes on the left stick (7849) but is cut to 0 on
// the right (8689).
void processStick(GamepadStick& stick, int32_t deadZone) {
    const float fx = static_cast<float>(stick.x);
    const float fy = static_cast<float>(stick.y);
    float magnitude = std::sqrt(fx * fx + fy * fy);
    if (magnitude > static_cast<float>(deadZone)) {
        // A corner reading of (32767, 32767) has magnitude about 46340; the cap keeps length at 1.
        // The normalised axes use the uncapped readings, so -32768 gives slightly less than -1.
        if (magnitude > static_cast<float>(gamepad::kFullDeflection))
            magnitude = static_cast<float>(gamepad::kFullDeflection);
        stick.normX = fx / static_cast<float>(gamepad::kFullDeflection);
        stick.normY = fy / static_cast<float>(gamepad::kFullDeflection);
        // Length grows from 0 at the dead zone's edge. On the left stick a magnitude of 20308
        // gives 12459 / 24918 = 0.5.
        stick.length = (magnitude - static_cast<float>(deadZone)) /
                       static_cast<float>(gamepad::kFullDeflection - deadZone);
        stick.angle = std::atan2(fy, fx);
    } else {
        stick.x = stick.y = 0;
        stick.normX = stick.normY = stick.angle = stick.length = 0.0f;
    }
    // Must be saved before the direction is recomputed, since GamepadStickDirTriggered compares
    // the two.
    stick.previousDirection = stick.direction;
    stick.direction = 0;
    // Length is 0 exactly when the stick was cut. Without this test a centred stick, whose angle
    // is 0, would fall into the last sector and read as 4.
    if (stick.length != 0.0f) {
        const float quarter = 0.785398163f;      // pi / 4
        const float threeQuarters = 2.35619449f;  // 3 pi / 4
        const float a = stick.angle;
        // Each sector owns its lower bound, so an angle of exactly pi/4 gives 1 and -pi/4 gives 4.
        // Direction 3 needs two tests because its sector spans the jump from pi to -pi.
        if (a >= quarter && a < threeQuarters)
            stick.direction = 1;
        else if (a >= -threeQuarters && a < -quarter)
            stick.direction = 2;
        else if (a >= threeQuarters || a < -threeQuarters)
            stick.direction = 3;
        else
            stick.direction = 4;
    }
}

// Saves the old state first, for the pressed and released queries. A value of 30 becomes 0 and up;
// 31 is down with length 1/225, and 255 gives 1.
void processTrigger(GamepadTrigger& trigger) {
    trigger.previousDown = trigger.down;
    if (trigger.value <= gamepad::kTriggerThreshold) {
        trigger.value = 0;
        trigger.down = 0;
        trigger.length = 0.0f;
    } else {
        trigger.down = 1;
        trigger.length = static_cast<float>(trigger.value - gamepad::kTriggerThreshold) /
                         static_cast<float>(255 - gamepad::kTriggerThreshold);
    }
}

uint16_t motorSpeed(float speed) {
    // NaN and values outside 0..1 would make the conversion undefined
    if (!(speed > 0.0f)) return 0;
    // Full speed is answered before the multiplication, so the cast below always fits 16 bits. A
    // speed of 0.5 scales to 32767.5 and is truncated to 32767.
    if (speed >= 1.0f) return 65535;
    return static_cast<uint16_t>(speed * gamepad::kRumbleScale);
}

}  // namespace

namespace gamepad {

// The replacement must outlive its use here, as later updates and rumble calls go through this
// pointer.
void setBackend(PadBackend* replacement) { g_backend = replacement; }

const GamepadState& padState(int pad) { return g_pads[validPad(pad) ? pad : 0]; }

}  // namespace gamepad

bool GamepadButtonDown(int32_t pad, int32_t button) {
    return validPad(pad) && bitSet(g_pads[pad].buttons, button);
}

bool GamepadButtonReleased(int32_t pad, int32_t button) {
    return validPad(pad) && bitSet(g_pads[pad].previousButtons, button) && !bitSet(g_pads[pad].buttons, button);
}

bool GamepadButtonTriggered(int32_t pad, int32_t button) {
    return validPad(pad) && !bitSet(g_pads[pad].previousButtons, button) && bitSet(g_pads[pad].buttons, button);
}

// Clears just the flags; old readings stay visible until a pad next answers, when GamepadUpdate
// sees it as newly connected and resets its record.
void GamepadInit() {
    for (GamepadState& state : g_pads) state.flags = 0;
}

bool GamepadIsConnected(int32_t pad) { return validPad(pad) && (g_pads[pad].flags & gamepad::kFlagConnected) != 0; }

void GamepadSetRumble(int32_t pad, float left, float right) {
    if (!validPad(pad) || (g_pads[pad].flags & gamepad::kFlagRumble) == 0) return;
    backend().setRumble(pad, motorSpeed(left), motorSpeed(right));
}

void GamepadShutdown() {}

float GamepadStickAngle(int32_t pad, int32_t stick) {
    const GamepadStick* s = stickOf(pad, stick);
    return s ? s->angle : 0.0f;
}

int32_t GamepadStickDir(int32_t pad, int32_t stick) {
    const GamepadStick* s = stickOf(pad, stick);
    return s ? s->direction : 0;
}

bool GamepadStickDirTriggered(int32_t pad, int32_t stick, int32_t direction) {
    const GamepadStick* s = stickOf(pad, stick);
    // Direction 0 works too: it reports the update in which the stick returned to the centre.
    return s && s->direction == direction && s->direction != s->previousDirection;
}

float GamepadStickLength(int32_t pad, int32_t stick) {
    const GamepadStick* s = stickOf(pad, stick);
    return s ? s->length : 0.0f;
}

void GamepadStickNormXY(int32_t pad, int32_t stick, float* x, float* y) {
    const GamepadStick* s = stickOf(pad, stick);
    if (!s) return;
    if (x) *x = s->normX;
    if (y) *y = s->normY;
}

void GamepadStickXY(int32_t pad, int32_t stick, int32_t* x, int32_t* y) {
    const GamepadStick* s = stickOf(pad, stick);
    if (!s) return;
    // These are the readings after clamping and the dead zone, so a stick resting slightly off
    // centre gives 0, 0.
    if (x) *x = s->x;
    if (y) *y = s->y;
}

bool GamepadTriggerDown(int32_t pad, int32_t trigger) {
    const GamepadTrigger* t = triggerOf(pad, trigger);
    return t && t->down != 0;
}

float GamepadTriggerLength(int32_t pad, int32_t trigger) {
    const GamepadTrigger* t = triggerOf(pad, trigger);
    return t ? t->length : 0.0f;
}

bool GamepadTriggerReleased(int32_t pad, int32_t trigger) {
    const GamepadTrigger* t = triggerOf(pad, trigger);
    return t && t->previousDown != 0 && t->down == 0;
}

bool GamepadTriggerTriggered(int32_t pad, int32_t trigger) {
    const GamepadTrigger* t = triggerOf(pad, trigger);
    return t && t->down != 0 && t->previousDown == 0;
}

int32_t GamepadTriggerValue(int32_t pad, int32_t trigger) {
    const GamepadTrigger* t = triggerOf(pad, trigger);
    return t ? t->value : 0;
}

void GamepadUpdate() {
    PadBackend& source = backend();
    source.refresh();
    for (int pad = 0; pad < PadBackend::kPadCount; ++pad) {
        GamepadState& state = g_pads[pad];
        // Copied before the poll, so a pad that stops answering has equal masks: its held buttons
        // stay down and no release is reported.
        state.previousButtons = state.buttons;
        PadReading reading;
        if (!source.poll(pad, reading)) {
            state.flags &= ~gamepad::kFlagConnected;
            continue;
        }
        // A returning pad starts from zeros, so old directions and masks cause no false releases,
        // while a button already held counts as triggered. The flags are carried over the reset to
        // keep the rumble bit.
        if ((state.flags & gamepad::kFlagConnected) == 0) {
            const int32_t flags = state.flags;
            state = GamepadState();
            state.flags = flags;
        }
        state.flags |= gamepad::kFlagConnected | gamepad::kFlagRumble;
        state.buttons = reading.buttons;
        // Clamping comes before the processing below, which relies on it to keep trigger lengths
        // within 0 to 1.
        state.triggers[0].value = clampTrigger(reading.leftTrigger);
        state.triggers[1].value = clampTrigger(reading.rightTrigger);
        state.sticks[0].x = clampAxis(reading.thumbLX);
        state.sticks[0].y = clampAxis(reading.thumbLY);
        state.sticks[1].x = clampAxis(reading.thumbRX);
        state.sticks[1].y = clampAxis(reading.thumbRY);
        processStick(state.sticks[0], gamepad::kLeftDeadZone);
        processStick(state.sticks[1], gamepad::kRightDeadZone);
        processTrigger(state.triggers[0]);
        processTrigger(state.triggers[1]);
    }
}
