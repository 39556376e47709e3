// The gamepad table over a fake backend: dead zones, trigger scaling, press sequences,
// direction sectors, rumble rules and indexes out of range; and the shared library itself,
// loaded as a host loads it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/linux/FakePadBackend.h"
#include "platform/linux/SdlPadBackend.h"
#include "desktop/Gamepad.h"

#include <SDL.h>

namespace {

// The tests drive a table of four pads one poll at a time: a test stores a reading in the fake
// backend, GamepadUpdate takes it in, and the query functions are then compared with hand-worked
// values. The table is reached through free functions and outlives each test, so the fixture
// installs its own fake first and detaches it last. Pressed and released answers depend on the
// reading before, which makes the order of polls part of most sequences. Two tests stand apart
// from the fixture: one checks the conversions from SDL values, the other loads the built library
// and calls it through looked-up symbols.
class GamepadTable : public ::testing::Test {
protected:
    void SetUp() override {
        gamepad::setBackend(&pads);
        GamepadInit();
        // a connected pad's record starts cleared
        pads.setConnected(0, true);
        GamepadUpdate();
    }
    void TearDown() override {
        // leave every record disconnected and the table off the fake
        for (int pad = 0; pad < 4; ++pad) pads.setConnected(pad, false);
        // This poll has to come while the fake is still installed, since it is what carries the
        // four disconnections into the table. The next test's pad 0 then counts as newly connected
        // and begins with a cleared record.
        GamepadUpdate();
        GamepadInit();
        // The table was given the address of a member of this fixture, so the pointer must be
        // withdrawn before the fixture is destroyed.
        gamepad::setBackend(nullptr);
    }
    // Makes exactly one poll per call, so two calls in a row are two consecutive frames for the
    // triggered and released answers.
    void read(const PadReading& reading, int pad = 0) {
        pads.setReading(pad, reading);
        GamepadUpdate();
    }
    static PadReading leftStick(int32_t x, int32_t y) {
        PadReading r;
        r.thumbLX = x;
        r.thumbLY = y;
        return r;
    }

    FakePadBackend pads;
};

TEST_F(GamepadTable, SticksAreCutInsideTheirDeadZones) {
    // Stick 0 is the left one and 1 the right; directions are 0 none, 1 up, 2 down, 3 left, 4
    // right. Coordinates are either zeroed or passed on unscaled, while the length is measured
    // from the edge of the dead zone: (length - 7849) / (32767 - 7849) on the left and (length -
    // 8689) / 24078 on the right. For -20000 on the left that is 12151 / 24918, about 0.488.
    struct Case {
        int stick;
        int32_t x, y;
        int32_t wantX, wantY;
        float wantLength;
        int32_t wantDir;
    } cases[] = {
        {0, 0, 0, 0, 0, 0.0f, 0},
        {0, 5000, -5000, 0, 0, 0.0f, 0},      // 7071 < 7849
        {0, 0, 7849, 0, 0, 0.0f, 0},          // on the edge is inside
        {0, 0, 7850, 0, 7850, 1.0f / 24918, 1},
        {0, 0, 32767, 0, 32767, 1.0f, 1},     // straight up, full deflection
        {0, 0, -32768, 0, -32768, 1.0f, 2},   // clamped to full deflection
        {0, 32767, 32767, 32767, 32767, 1.0f, 1},  // corner: length clamped to 1, 45 degrees is up
        {0, -20000, 0, -20000, 0, (20000.0f - 7849) / 24918, 3},
        {1, 8000, 0, 0, 0, 0.0f, 0},          // the right stick's zone is wider
        {1, 8690, 0, 8690, 0, 1.0f / 24078, 4},
        {1, 0, 32767, 0, 32767, 1.0f, 1},
    };
    for (const Case& c : cases) {
        PadReading r;
        (c.stick == 0 ? r.thumbLX : r.thumbRX) = c.x;
        (c.stick == 0 ? r.thumbLY : r.thumbRY) = c.y;
        read(r);
        // The starting values can't be mistaken for a result: inside the dead zone the function
        // has to write zeros, not leave the arguments alone.
        int32_t x = 99, y = 99;
        GamepadStickXY(0, c.stick, &x, &y);
        SCOPED_TRACE(std::to_string(c.stick) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
        // The tolerance is still finer than the smallest wanted length, 1 / 24918 or about
        // 0.00004, so one unit past the edge is told apart from zero.
        EXPECT_NEAR(GamepadStickLength(0, c.stick), c.wantLength, 1e-5f);
        EXPECT_EQ(GamepadStickDir(0, c.stick), c.wantDir);
        float nx = 9, ny = 9;
        GamepadStickNormXY(0, c.stick, &nx, &ny);
        // Normalizing is a plain division by 32767 without a clamp, so -32768 comes out slightly
        // below -1 even though its length is held at 1.
        EXPECT_FLOAT_EQ(nx, c.wantX / 32767.0f);
        EXPECT_FLOAT_EQ(ny, c.wantY / 32767.0f);
        if (c.wantLength == 0.0f) {
            EXPECT_EQ(GamepadStickAngle(0, c.stick), 0.0f);
        } else {
            // The angle is in radians, counterclockwise from the right, so straight up is pi / 2.
            EXPECT_FLOAT_EQ(GamepadStickAngle(0, c.stick), std::atan2(float(c.wantY), float(c.wantX)));
        }
    }
}

TEST_F(GamepadTable, TriggersScaleAboveTheirThreshold) {
    // A value above 30 is reported as it is, and only the length is rescaled, over 255 - 30 = 225
    // steps: raw 142 keeps the value 142 but has length 112 / 225, about 0.498. Exactly 30 still
    // counts as at rest.
    struct Case {
        int32_t raw;
        int32_t value;
        bool down;
        float length;
    } cases[] = {
        {0, 0, false, 0.0f}, {30, 0, false, 0.0f}, {31, 31, true, 1.0f / 225},
        {142, 142, true, 112.0f / 225}, {255, 255, true, 1.0f},
        {-7, 0, false, 0.0f}, {4000, 255, true, 1.0f},  // a backend's stray values are clamped
    };
    for (const Case& c : cases) {
        PadReading r;
        r.leftTrigger = c.raw;
        r.rightTrigger = c.raw;
        read(r);
        SCOPED_TRACE(c.raw);
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(GamepadTriggerValue(0, t), c.value);
            EXPECT_EQ(GamepadTriggerDown(0, t), c.down);
            EXPECT_FLOAT_EQ(GamepadTriggerLength(0, t), c.length);
        }
    }
}

TEST_F(GamepadTable, PressesAreTriggeredOnceAndReleasedOnce) {
    const int a = 12;  // bit of padbits::kA
    // The rows are consecutive polls and can't be reordered, because each is judged against the
    // one before. In the fourth, A stays held while B joins it, which must not trigger A again;
    // the trigger falls to 31 and remains down, then 30 in the fifth row releases it.
    struct Step {
        int32_t buttons;
        int32_t trigger;
        bool down, triggered, released;
        bool tDown, tTriggered, tReleased;
    } steps[] = {
        {0, 0, false, false, false, false, false, false},
        {padbits::kA, 200, true, true, false, true, true, false},
        {padbits::kA, 200, true, false, false, true, false, false},
        {padbits::kA | padbits::kB, 31, true, false, false, true, false, false},
        {padbits::kB, 30, false, false, true, false, false, true},
        {0, 0, false, false, false, false, false, false},
    };
    int n = 0;
    for (const Step& s : steps) {
        PadReading r;
        r.buttons = s.buttons;
        r.rightTrigger = s.trigger;
        read(r);
        SCOPED_TRACE(n++);
        EXPECT_EQ(GamepadButtonDown(0, a), s.down);
        EXPECT_EQ(GamepadButtonTriggered(0, a), s.triggered);
        EXPECT_EQ(GamepadButtonReleased(0, a), s.released);
        // bit numbers are taken modulo 32
        EXPECT_EQ(GamepadButtonDown(0, a + 32), s.down);
        // 12 - 64 is -52, whose low five bits are again 12. A plain remainder in C++ would give
        // -20, so negative numbers need masking or an equivalent.
        EXPECT_EQ(GamepadButtonDown(0, a - 64), s.down);
        EXPECT_EQ(GamepadTriggerDown(0, 1), s.tDown);
        EXPECT_EQ(GamepadTriggerTriggered(0, 1), s.tTriggered);
        EXPECT_EQ(GamepadTriggerReleased(0, 1), s.tReleased);
    }
    // the highest bit of the mask is a button too
    read(PadReading{static_cast<int32_t>(0x80000000u)});
    // The last step left no button held, so bit 31, the sign bit of the mask, is a new press here.
    EXPECT_TRUE(GamepadButtonTriggered(0, 31));
}

TEST_F(GamepadTable, DirectionSectorsAndTheirTriggers) {
    // Each direction covers a quarter turn centred on its axis, with borders at odd multiples of
    // pi / 4. The cases sit 0.01 radians to either side of a border, about 300 units at radius
    // 30000, so cutting the coordinates to integers can't move them across.
    const double pi = 3.14159265358979;
    struct Case {
        double angle;
        int32_t dir;
    } cases[] = {
        {0.0, 4},           {pi / 4 + 0.01, 1}, {pi / 2, 1},   {3 * pi / 4 - 0.01, 1},
        {3 * pi / 4 + 0.01, 3}, {pi, 3},        {-pi + 0.01, 3}, {-3 * pi / 4 - 0.01, 3},
        {-3 * pi / 4 + 0.01, 2}, {-pi / 2, 2},   {-pi / 4 - 0.01, 2}, {-pi / 4 + 0.01, 4},
        {pi / 4 - 0.01, 4},
    };
    for (const Case& c : cases) {
        read(leftStick(static_cast<int32_t>(30000 * std::cos(c.angle)), static_cast<int32_t>(30000 * std::sin(c.angle))));
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(GamepadStickDir(0, 0), c.dir);
    }
    // the sector is triggered when it is entered, not while the stick stays in it
    read(leftStick(0, 0));
    // The centred reading just before gives the up sector something to be entered from, whatever
    // the last case of the loop was.
    read(leftStick(0, 30000));
    EXPECT_TRUE(GamepadStickDirTriggered(0, 0, 1));
    EXPECT_FALSE(GamepadStickDirTriggered(0, 0, 4));
    // The stick moves, but at about 88 degrees it is still in the up sector, so there is no new
    // trigger.
    read(leftStick(1000, 30000));
    EXPECT_FALSE(GamepadStickDirTriggered(0, 0, 1));
    read(leftStick(30000, 0));
    EXPECT_TRUE(GamepadStickDirTriggered(0, 0, 4));
    read(leftStick(0, 0));
    EXPECT_EQ(GamepadStickDir(0, 0), 0);
    // Coming back to the centre counts as entering direction 0, so that too can be asked for as a
    // trigger.
    EXPECT_TRUE(GamepadStickDirTriggered(0, 0, 0));
}

TEST_F(GamepadTable, UnpluggedPadsKeepTheirValuesAndStartClearedWhenBack) {
    PadReading r = leftStick(0, 30000);
    r.buttons = padbits::kX;
    r.leftTrigger = 100;
    read(r);
    pads.setConnected(0, false);
    // The poll that finds the pad gone changes its connected state but leaves the last buttons,
    // triggers and sticks readable. Callers must ask GamepadIsConnected to know whether the values
    // are current.
    GamepadUpdate();
    EXPECT_FALSE(GamepadIsConnected(0));
    EXPECT_TRUE(GamepadButtonDown(0, 14));
    EXPECT_EQ(GamepadTriggerValue(0, 0), 100);
    EXPECT_EQ(GamepadStickDir(0, 0), 1);
    // back with the same reading: a cleared record first, so everything is new again
    pads.setConnected(0, true);
    GamepadUpdate();
    EXPECT_TRUE(GamepadIsConnected(0));
    // X was held before and after the gap, yet it is a new press, because the comparison is with
    // the cleared record and not with the values kept while unplugged.
    EXPECT_TRUE(GamepadButtonTriggered(0, 14));
    EXPECT_TRUE(GamepadTriggerTriggered(0, 0));
    EXPECT_TRUE(GamepadStickDirTriggered(0, 0, 1));
    // the other pads never answered
    for (int pad = 1; pad < 4; ++pad) EXPECT_FALSE(GamepadIsConnected(pad));
}

TEST_F(GamepadTable, RumbleOnlyOnceAPadHasAnswered) {
    GamepadInit();
    pads.setConnected(1, true);
    GamepadSetRumble(1, 1.0f, 1.0f);  // connected, but not yet polled since GamepadInit
    EXPECT_TRUE(pads.rumbles().empty());
    GamepadUpdate();
    GamepadSetRumble(1, 0.5f, 1.0f);
    ASSERT_EQ(pads.rumbles().size(), 1u);
    EXPECT_EQ(pads.rumbles()[0].pad, 1);
    // 0.5 * 65535 is 32767.5, and the fraction is dropped.
    EXPECT_EQ(pads.rumbles()[0].left, 32767);
    EXPECT_EQ(pads.rumbles()[0].right, 65535);
    // speeds outside 0..1 and NaN are clamped instead of wrapping
    GamepadSetRumble(1, std::numeric_limits<float>::quiet_NaN(), 7.0f);
    // NaN is taken as speed 0, like negative speeds, while infinity is held at full speed like 7.
    GamepadSetRumble(1, -1.0f, std::numeric_limits<float>::infinity());
    ASSERT_EQ(pads.rumbles().size(), 3u);
    EXPECT_EQ(pads.rumbles()[1].left, 0);
    EXPECT_EQ(pads.rumbles()[1].right, 65535);
    EXPECT_EQ(pads.rumbles()[2].left, 0);
    EXPECT_EQ(pads.rumbles()[2].right, 65535);
    // an unplugged pad that has answered before still gets the request (the backend refuses)
    pads.setConnected(1, false);
    GamepadUpdate();
    GamepadSetRumble(1, 0.25f, 0.25f);
    EXPECT_EQ(pads.rumbles().size(), 3u);
    // GamepadInit forbids it again until the next answer
    pads.setConnected(1, true);
    GamepadInit();
    GamepadSetRumble(1, 0.25f, 0.25f);
    EXPECT_EQ(pads.rumbles().size(), 3u);
}

TEST_F(GamepadTable, IndexesOutOfRangeAnswerNothingAndTouchNothing) {
    PadReading r = leftStick(30000, 30000);
    // -1 sets all 32 button bits. With both triggers and the left stick also deflected, an index
    // wrongly folded onto pad 0 would give a nonzero or true answer below.
    r.buttons = -1;
    r.leftTrigger = r.rightTrigger = 255;
    read(r);
    // The two extreme values catch checks that do arithmetic on the index before comparing it.
    const int32_t badPads[] = {-1, 4, 1000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (int32_t pad : badPads) {
        SCOPED_TRACE(pad);
        EXPECT_FALSE(GamepadIsConnected(pad));
        EXPECT_FALSE(GamepadButtonDown(pad, 0));
        EXPECT_FALSE(GamepadButtonTriggered(pad, 0));
        EXPECT_FALSE(GamepadButtonReleased(pad, 0));
        EXPECT_EQ(GamepadStickDir(pad, 0), 0);
        EXPECT_EQ(GamepadTriggerValue(pad, 0), 0);
        GamepadSetRumble(pad, 1.0f, 1.0f);
    }
    EXPECT_TRUE(pads.rumbles().empty());
    const int32_t badSides[] = {-1, 2, 99};
    for (int32_t side : badSides) {
        SCOPED_TRACE(side);
        int32_t x = 5, y = 6;
        GamepadStickXY(0, side, &x, &y);
        // An invalid side leaves the caller's variables as they were, unlike a stick in its dead
        // zone, which writes zeros.
        EXPECT_EQ(x, 5);
        EXPECT_EQ(y, 6);
        float nx = 5, ny = 6;
        GamepadStickNormXY(0, side, &nx, &ny);
        EXPECT_EQ(nx, 5.0f);
        EXPECT_EQ(ny, 6.0f);
        EXPECT_EQ(GamepadStickLength(0, side), 0.0f);
        EXPECT_EQ(GamepadStickAngle(0, side), 0.0f);
        EXPECT_EQ(GamepadStickDir(0, side), 0);
        // GamepadStickDir answers 0 for an invalid side, yet direction 0 must not be reported as
        // triggered there.
        EXPECT_FALSE(GamepadStickDirTriggered(0, side, 0));
        EXPECT_EQ(GamepadTriggerValue(0, side), 0);
        EXPECT_EQ(GamepadTriggerLength(0, side), 0.0f);
        EXPECT_FALSE(GamepadTriggerDown(0, side));
        EXPECT_FALSE(GamepadTriggerTriggered(0, side));
        EXPECT_FALSE(GamepadTriggerReleased(0, side));
    }
    // null out-arguments are skipped
    GamepadStickXY(0, 0, nullptr, nullptr);
    GamepadStickNormXY(0, 0, nullptr, nullptr);
    EXPECT_EQ(GamepadStickDir(0, 0), 1);
}

TEST(SdlPadBackend, ValuesInTheTableForm) {
    EXPECT_EQ(sdlpad::buttonBit(SDL_CONTROLLER_BUTTON_A), padbits::kA);
    EXPECT_EQ(sdlpad::buttonBit(SDL_CONTROLLER_BUTTON_Y), padbits::kY);
    EXPECT_EQ(sdlpad::buttonBit(SDL_CONTROLLER_BUTTON_BACK), padbits::kBack);
    EXPECT_EQ(sdlpad::buttonBit(SDL_CONTROLLER_BUTTON_START), padbits::kStart);
    EXPECT_EQ(sdlpad::buttonBit(SDL_CONTROLLER_BUTTON_DPAD_UP), padbits::kDpadUp);
    EXPECT_EQ(sdlpad::buttonBit(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), padbits::kDpadRight);
    EXPECT_EQ(sdlpad::buttonBit(SDL_CONTROLLER_BUTTON_LEFTSTICK), padbits::kLeftThumb);
    EXPECT_EQ(sdlpad::buttonBit(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), padbits::kRightShoulder);
    EXPECT_EQ(sdlpad::buttonBit(SDL_CONTROLLER_BUTTON_GUIDE), 0);
    EXPECT_EQ(sdlpad::buttonBit(-1), 0);
    EXPECT_EQ(sdlpad::buttonBit(1000), 0);
    // every mapped button has a bit of its own
    int32_t all = 0;
    // The loop also runs over buttons without a bit, which add 0 and so pass the overlap check.
    // The final mask 0xF3FF is bits 0 to 15 without 10 and 11, that is fourteen mapped buttons.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        EXPECT_EQ(all & sdlpad::buttonBit(b), 0) << b;
        all |= sdlpad::buttonBit(b);
    }
    EXPECT_EQ(all, 0xF3FF);

    // SDL's 0..32767 becomes 0..255 as if divided by 128 with the fraction dropped: 4000 / 128 is
    // 31.25 and gives 31, just above the table's threshold, while 3855 gives 30, still at rest.
    // Negative input becomes 0.
    const int32_t triggers[][2] = {{-32768, 0}, {0, 0}, {1, 0}, {3855, 30}, {4000, 31}, {16384, 128}, {32767, 255}};
    for (const auto& t : triggers) EXPECT_EQ(sdlpad::triggerValue(t[0]), t[1]) << t[0];

    EXPECT_EQ(sdlpad::stickX(-32768), -32768);
    EXPECT_EQ(sdlpad::stickX(32767), 32767);
    // Negating -32768 would give 32768, one more than a 16-bit axis can hold, so the result stops
    // at 32767.
    EXPECT_EQ(sdlpad::stickY(-32768), 32767);  // SDL's up is negative
    EXPECT_EQ(sdlpad::stickY(32767), -32767);
    EXPECT_EQ(sdlpad::stickY(-100), 100);
    EXPECT_EQ(sdlpad::stickY(0), 0);
}

// The built library as a host uses it: every function found by name and callable with the
// SDL backend, pads or none.
TEST(GamepadLibrary, LoadsAndAnswersThroughSdl) {
    // RTLD_NOW resolves the library's undefined functions at once, so a missing dependency fails
    // here and not at a later call. RTLD_LOCAL keeps its symbols out of the lookup for libraries
    // loaded afterwards.
    void* library = ::dlopen(QZ_GAMEPAD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    // dlsym returns an untyped address, so these casts must be kept in step with the declared
    // signatures by hand; the compiler can't notice a difference.
    auto init = reinterpret_cast<void (*)()>(::dlsym(library, "GamepadInit"));
    auto update = reinterpret_cast<void (*)()>(::dlsym(library, "GamepadUpdate"));
    auto connected = reinterpret_cast<bool (*)(int32_t)>(::dlsym(library, "GamepadIsConnected"));
    auto rumble = reinterpret_cast<void (*)(int32_t, float, float)>(::dlsym(library, "GamepadSetRumble"));
    auto shutdown = reinterpret_cast<void (*)()>(::dlsym(library, "GamepadShutdown"));
    ASSERT_TRUE(init && update && connected && rumble && shutdown);
    // the engine's own functions stay inside
    EXPECT_EQ(::dlsym(library, "_ZN7gamepad10setBackendEP10PadBackend"), nullptr);
    init();
    for (int frame = 0; frame < 3; ++frame) update();
    // Only out-of-range pads have a fixed answer here; pads 0 to 3 depend on what is plugged into
    // the machine.
    EXPECT_FALSE(connected(4));
    EXPECT_FALSE(connected(-1));
    for (int pad = 0; pad < 4; ++pad) rumble(pad, 0.0f, 0.0f);
    // Shutdown has to come before dlclose, after which the looked-up pointers may no longer be
    // called.
    shutdown();
    ::dlclose(library);
}

}  // namespace
