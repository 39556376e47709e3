#pragma once
// The game's time as the program under test reports it. The end-to-end tests start the program
// on its test clock (a fixed step a frame), which writes its frame count, its timer and its date
// into a clock file every frame (QZ_TEST_CLOCK_FILE). The waits of the tests measure the game's
// time there, not the machine's: a loaded machine draws fewer frames a second, and the game's
// time then runs slower in the same measure, so a wait for "two seconds of animation" sees the
// same animation on any machine.
#include <chrono>
#include <cstdint>
#include <string>

namespace gameclock {

// The step of the test runs, in milliseconds a frame: three tenths of a second, so a wait for an
// animation draws a third of the frames it would at a tenth (a drawn frame is most of an
// end-to-end test's CPU time). A test that acts within a window of the game's time (a bout of
// the boss's timing bar lasts a second and a half) waits for the window to open, not for a
// number of milliseconds.
constexpr int kStepMs = 300;
// The program's date at its start under the test clock, unless given (seconds since 1970).
constexpr int64_t kStartDate = 1798761600;

// The clock file of the program started last (ReagentFolder::command names it); "" for none.
void follow(const std::string& clockFile);
std::string followed();
// The process that writes the followed clock file (ChildProcess notes the program it starts
// with that file), 0 for none known; whether it still runs.
void followProcess(int pid);
bool followedProcessRuns();

struct Reading {
    uint64_t frames = 0;
    uint64_t ms = 0;
    int64_t date = 0;
};
// The program's last line; false when there is none (no program, or not yet a frame).
bool read(Reading& out);
// The date the next program started in the followed folder begins at: one second after the
// last one's, or kStartDate for the first (what a test writes into a save as "now").
int64_t nextStartDate();

}  // namespace gameclock

// A limit in the game's time. Passed when the game's time has advanced by the limit since the
// deadline was made. Where the program reports no time (none runs, or it ended, or its frames
// stopped for a long while), the machine's time counts instead; a program that still runs and
// only draws no frame for a while (as while it loads a page on a loaded machine) stops the
// deadline, since the game's time stands still. However slowly the game runs, a deadline passes
// at the latest after 30 times its limit plus a minute of the machine's time.
class GameDeadline {
public:
    explicit GameDeadline(std::chrono::milliseconds limit);
    bool passed();

private:
    std::chrono::milliseconds limit_;
    std::chrono::steady_clock::time_point start_, lastProgress_;
    bool haveClock_ = false;
    uint64_t startMs_ = 0, lastMs_ = 0;
};

// Waits for `ms` of the game's time (the machine's where no program reports its time).
void waitGameMs(int ms);
// Waits until the program has run `n` more frames (at most a few seconds of the machine's time
// when it runs none).
void waitFrames(int n);

// A limit counted in the program's frames: passed when the followed program has drawn `frames`
// more frames, or has ended, or (a machine-time ceiling far above what a loaded machine needs)
// after `ceiling` of the machine's time. Where no program reports its frames, the machine's time
// counts, a step of the test clock a frame.
class FrameDeadline {
public:
    explicit FrameDeadline(int frames, std::chrono::milliseconds ceiling = std::chrono::minutes(5));
    bool passed();

private:
    int frames_;
    std::chrono::steady_clock::time_point start_, ceiling_;
    bool haveClock_ = false;
    uint64_t startFrames_ = 0, lastFrames_ = 0;
};
