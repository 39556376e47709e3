// The game's program: opens the game's window on the data folder and runs the game.
//   reagent [--frames N] [--screenshot FILE.png] [--windowed WxH] [--widget-tree FILE|-]
//           [--test-clock MS] [--date SECONDS] [--seed N]
// --help (or -h) prints the usage on standard output and ends with 0; a wrong argument prints it
// on standard error and ends with 2.
// The data folder is data/ of the working folder, or, when there is none, of the source checkout
// the program was built from, whose folder it then works in: progress goes to temp/ beside the
// data/ it reads. A line on standard error (and in temp/reagent.log) names both.
// A second copy started in the same folder while one runs says so and ends with 3; a smoke
// run whose screenshot cannot be saved ends with 1.
// Without options it starts as the game always does: full screen unless the setting
// "Windowed" is set, the window size chosen for the primary screen (the portrait shape on a screen
// taller than wide), whose shape chooses the pages full screen too. The options are for
// smoke runs: quit after N frames drawn once the splash is gone (exit code 0), save the last frame, open a window of the
// given size instead of the chosen mode. A window taller than wide (for example 432x768) plays on
// the portrait pages, the aspect folder nearest the window's shape being chosen at start.
// --widget-tree writes the visible widget tree of the current page (gui/WidgetTreeDump.h) to
// the file ("-": standard output) each time F12 is released, at a held frame whose hold file asks
// for it (desktop/TestClockControl.h), and at exit.
// The environment variable QZ_FRAME_RATE (frames per second, 1 to 1000) caps the frame rate,
// which is otherwise as fast as drawing allows; the test command sets it to spend less CPU time
// on the test runs of the program. Another value is ignored.
// The environment variable QZ_GLUT_DISPLAY_STRING, when set and not empty, is the window's GLUT
// display string (glutInitDisplayString) in place of its display mode (RGBA, double-buffered,
// with alpha and depth). The test command sets "rgba double alpha": the game never turns the
// depth test on, and without a depth buffer Mesa's software renderer draws its textured
// rectangles on a faster path (about a quarter less CPU time for the same frames).
// --test-clock, --date and --seed (and their environment variables) run the game on a fixed time
// step per frame, from a given date, with a given seed (desktop/TestClockControl.h).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <string>

#include "ofAppRunner.h"
#include "ofLog.h"
#include "ofLogFile.h"
#include "base/SoundSystem.h"
#include "platform/linux/InstanceLock.h"
#include "platform/linux/X11WindowProcedure.h"
#include "desktop/AppGlutWindow.h"
#include "desktop/TestClockControl.h"
#include "title/WinQZApp.h"
#include "title/TitleModules.h"

namespace {

// The frame-rate cap of QZ_FRAME_RATE, or 0 (none) when it is unset or not a number from 1 to 1000.
float frameRateCap() {
    const char* text = std::getenv("QZ_FRAME_RATE");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const float rate = std::strtof(text, &end);
    if (*end != '\0' || !std::isfinite(rate) || rate < 1 || rate > 1000) {
        std::fprintf(stderr, "reagent: QZ_FRAME_RATE ignored (not a number from 1 to 1000)\n");
        return 0;
    }
    return rate;
}

struct Options {
    int frames = 0;
    std::string screenshot;
    int windowedWidth = 0, windowedHeight = 0;
    std::string widgetTree;
    TestClockControl::Settings clock;
    bool clockGiven = false, dateGiven = false, seedGiven = false;
};

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: reagent [--frames N] [--screenshot FILE.png] [--windowed WxH] [--widget-tree FILE|-]\n"
                 "               [--test-clock MS] [--date SECONDS] [--seed N]\n"
                 "       reagent --help\n");
}

// The working folder's absolute path ("" when it cannot be read).
std::string workingFolder() {
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

// A relative file name is kept relative to the folder the program was started in.
std::string absolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path == "-") return path;
    const std::string cwd = workingFolder();
    return cwd.empty() ? path : cwd + "/" + path;
}

bool isDirectory(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Decimal digits only (no sign, no blank) from low to high; p moves past the digits. A longer
// number is refused, never wrapped.
bool parseSide(const char*& p, int low, int high, int& out) {
    long value = 0;
    const char* start = p;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value <= high) value = value * 10 + (*p - '0');
    if (p == start || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// A frame count: the whole text is decimal digits, from 1 to 100000000.
bool parseCount(const char* text, int& out) {
    const char* p = text;
    return parseSide(p, 1, 100000000, out) && *p == '\0';
}

bool parseSize(const char* text, int& w, int& h) {
    const char* p = text;
    if (!parseSide(p, 64, 16384, w) || *p++ != 'x') return false;
    return parseSide(p, 64, 16384, h) && *p == '\0';
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        bool bad = false;
        if (TestClockControl::parseOption(argc, argv, i, options.clock, bad)) {
            if (bad) return false;
            options.clockGiven = options.clockGiven || arg == "--test-clock";
            options.dateGiven = options.dateGiven || arg == "--date";
            options.seedGiven = options.seedGiven || arg == "--seed";
        } else if (arg == "--frames" && hasValue) {
            if (!parseCount(argv[++i], options.frames)) return false;
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
            if (options.screenshot.empty()) return false;
        } else if (arg == "--widget-tree" && hasValue) {
            options.widgetTree = argv[++i];
            if (options.widgetTree.empty()) return false;
        } else if (arg == "--windowed" && hasValue) {
            if (!parseSize(argv[++i], options.windowedWidth, options.windowedHeight)) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// SIGTERM, SIGHUP and SIGINT (Ctrl-C in a terminal) only raise this flag; the frame loop
// closes the program (WinQZApp), and one arriving after the loop has ended leaves the way out
// as it is.
static volatile sig_atomic_t g_stopSignal = 0;
static void onStopSignal(int) { g_stopSignal = 1; }

int main(int argc, char** argv) {
    // SIGUSR1 (the test clock's date step) would end the program until its handler is set
    TestClockControl::catchDateSignal();
    useTitleModules();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
    }
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage(stderr);
        return 2;
    }
    if (!TestClockControl::readEnvironment(options.clock, options.clockGiven, options.dateGiven, options.seedGiven))
        return 2;
    // the screenshot is of the last frame, so it needs a frame count
    if (!options.screenshot.empty() && options.frames == 0) options.frames = 2;
    options.screenshot = absolutePath(options.screenshot);
    options.widgetTree = absolutePath(options.widgetTree);

    // the data folder is found in the working folder, else in the source tree, whose folder
    // then takes the progress too
    if (!isDirectory("data") && chdir(QZ_SOURCE_DIR) != 0) {
        std::fprintf(stderr, "reagent: no data folder here and cannot enter %s\n", QZ_SOURCE_DIR);
        return 2;
    }
    std::string folder = workingFolder();
    if (folder.empty()) folder = ".";
    const std::string where = "reagent: data from " + folder + "/data, progress in " + folder + "/temp";
    std::fprintf(stderr, "%s\n", where.c_str());

    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "reagent: no X display (DISPLAY is not set)\n");
        return 2;
    }

    // the sound libraries' own messages quieted while the program has one thread (an
    // environment variable is set): a machine without a sound card gets one line of the game's
    SoundSystem::quietLibraryMessages();

    // a write past a file-size limit fails as a write (and is cleaned up like any other)
    // instead of ending the program half-way
    ::signal(SIGXFSZ, SIG_IGN);
    for (int stop : {SIGTERM, SIGHUP, SIGINT}) ::signal(stop, onStopSignal);
    // one copy per writable folder; a second one ends before it writes anything
    static InstanceLock instance;
    if (!WinQZApp::claimWritableFolder("temp", instance)) return 3;
    ofLogToFile(OF_NOTICE, where);
    TestClockControl::apply(options.clock);

    static AppGlutWindow window;
    static X11WindowProcedure procedure;
    ofAppGlutWindow::setWindowProcedure(&procedure);
    // the window's own ways out (its close, GLUT's end of the loop) end with the program's status
    ofAppGlutWindow::setExitFunction([](int code) { std::exit(code != 0 ? code : WinQZApp::exitStatus()); });

    int fullscreen = 1;
    try {
        fullscreen = readWindowMode();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "reagent: settings not readable (%s); starting full screen\n", error.what());
    }
    float width = 1024, height = 768;
    chooseWindowSize(width, height);
    if (options.windowedWidth > 0) {
        fullscreen = 0;
        width = static_cast<float>(options.windowedWidth);
        height = static_cast<float>(options.windowedHeight);
    }

    WinQZApp* app = new WinQZApp();
    if (const char* mode = std::getenv("QZ_GLUT_DISPLAY_STRING"); mode && *mode) window.setGlutDisplayString(mode);
    ofSetupOpenGL(&window, static_cast<int>(width), static_cast<int>(height), fullscreen);
    if (const float rate = frameRateCap(); rate > 0) window.setFrameRate(rate);
    app->setScreenSize(static_cast<int>(width), static_cast<int>(height));
    app->setRequestConfigAtStart(true);
    app->setSmokeRun(options.frames, options.screenshot);
    app->setWidgetTreeTarget(options.widgetTree);
    app->setStopFlag(&g_stopSignal);
    ofRunApp(app);
    return WinQZApp::exitStatus();
}
