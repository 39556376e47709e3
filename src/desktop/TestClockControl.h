#pragma once
// The program's test clock and seed, as its options set them, and what the frame loop does with
// them (framework/ofUtils.h holds the clock itself):
//   --test-clock MS  (or QZ_TEST_CLOCK)  every frame advances the game's time by exactly MS
//                    milliseconds (1 to 1000), whatever the machine's clock does;
//   --date SECONDS   (or QZ_TEST_DATE)   the date at the start under the test clock, in seconds
//                    since 1970, up to 253402300799, the last second of the year 9999
//                    (default 1798761600, 1 January 2027 00:00 UTC);
//   --seed N         (or QZ_SEED)        the seed of every random series of the run (default
//                    under the test clock: 1; otherwise one taken from the clock).
// Under the test clock, the signal SIGUSR1 moves the date on by QZ_TEST_DATE_STEP seconds
// (default 3600) at the next frame, which prints "reagent: test date +N s" on standard output (a step goes on past
// 2^32 s, 2106-02-07, as every stamp of the game does, and stops at the last second of the
// year 9999), and when QZ_TEST_CLOCK_FILE names a file, each frame writes there one line "<frames> <milliseconds>
// <date>" (fixed width, over the old one), so a test can wait for the game's time.
// When QZ_TEST_CLOCK_HOLD names a file, the frames are stepped from outside: at the end of each
// frame's update, while that file names a frame number at or below the frames counted so far,
// the program waits (looking at the file every 2 ms; a stop signal ends the wait). A file
// that is missing or holds no number lets it run. A driver that writes N there, waits until
// the clock file shows frame N and then sends its input has that input handled before frame
// N + 1 on any machine, however loaded (scripts/screenshots). The file may name after the frame
// number the number of a widget listing wanted there, "N tree L": at frame N, before it waits,
// the program writes its listing (the one F12 writes), announced as listing L, if L is above
// the number of the last one it wrote, so a test has the listing of a known frame without a key
// that the X server may hand over late.
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

class TestClockControl {
public:
    struct Settings {
        unsigned stepMs = 0;  // 0: the machine's clock
        int64_t date = 1798761600;
        bool hasSeed = false;
        unsigned seed = 1;
        int64_t dateStep = 3600;
        std::string clockFile;
        std::string holdFile;
    };

    // Reads one option of the command line at argv[i] (and its value, moving i on); false when
    // argv[i] is none of the options above. `bad` is set when the value is not valid.
    static bool parseOption(int argc, char** argv, int& i, Settings& settings, bool& bad);
    // The environment's values for what the command line did not give; false (with a line on
    // standard error) when one of them is not valid.
    static bool readEnvironment(Settings& settings, bool clockGiven, bool dateGiven, bool seedGiven);
    // Installs the SIGUSR1 handler, so that the signal never ends the program: the program
    // calls it first thing. Steps asked for before the test clock runs are taken at its first
    // frame; without the test clock the signal does nothing.
    static void catchDateSignal();
    // Switches the clock and the seed on as set; installs the SIGUSR1 handler under the test clock,
    // whose start line ("reagent: test clock 100 ms a frame, date D, seed S") goes to standard
    // output and to the log file (ofLogFile.h).
    static void apply(const Settings& settings);
    // At the end of each frame's update: the date steps asked for, the clock file, then the wait
    // at the hold file's frame, which the flag (set by a stop signal) ends. While it waits, a
    // listing number the file names is handed to `listing` (at each look at the file: the
    // program writes one when the number is above that of its last).
    static void onFrame(const volatile std::sig_atomic_t* stopFlag = nullptr,
                        const std::function<void(int64_t)>& listing = {});
};
