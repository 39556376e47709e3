// Start-up on the demo data, beside its parts. StartupToMainMenu runs the program's start
// without a window: the Application's set-up, the splash page with its slides and loading
// thread, and frames (splash, then application) until the splash has gone and the main
// menu is the idle current page. Frames tell the splash 16 ms each but run back to back, so
// the splash's own minimum display time (its slides and timeout) costs nothing and the time
// measured is the work beyond it; nothing is drawn, and each frame tells the splash that its
// picture was (a slide's time counts from its first frame drawn). A run that does not reach the
// main menu within its bound of frames is an error, not a time. Counters: the longest frame of the main thread while the
// loading thread ran, and the frames drawn. Setup and Load time the two phases alone (Load on
// the calling thread, as without a splash) for comparison.
//
// ProgramToFirstMenuFrame starts the program itself (`reagent --windowed 1366x768 --frames 1`,
// which ends after its first frame once the splash has gone, that is its first main-menu frame)
// in a scratch folder and takes the CPU time of the whole process, its threads included, from
// the system; the time column is that CPU time. The program draws frames all through the
// splash's designed minimum, so that time follows its frame rate: the case's argument is the
// frame cap the program is given (QZ_FRAME_RATE; the caller's own value is never passed on):
// fps:0 none, as a player's program runs, as fast as drawing allows; fps:10 the test command's.
// Counters: the frame cap, the wall time, the splash's designed minimum (its slides' times plus
// the page's "timeout", read from the data) and the wall time beyond that minimum. It needs a
// display (DISPLAY set: run it under Xvfb or scripts/own-display) and is skipped without one.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <tinyxml.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFixtures.h"
#include "app/Application.h"
#include "core/CommandHandler.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "graphics/ScreenScale.h"
#include "desktop/WinSplash.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

std::string writableFolder() { return bench::scratchFolder("qz_startup_bench_"); }

void useScreen() {
    ScreenScale& screen = ScreenScale::instance();
    screen.windowWidth = screen.usableWidth = 1366;
    screen.windowHeight = screen.usableHeight = 768;
    screen.recalculate();
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Game {
    Game() {
        useScreen();
        app.setResourceRoot(kData);
        app.setDocumentRoot(writableFolder());
        Application::setInstance(&app);
    }
    ~Game() {
        CommandHandler::unregister("", &app);
        Application::setInstance(nullptr);
    }
    Application app;
};

void StartupToMainMenu(benchmark::State& state) {
    WinSplash::registerClass();
    double longestLoadingFrame = 0, frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Game game;
        Application& app = game.app;
        app.setup();
        LayoutManager* layouts = app.getLayoutManager();
        Layout* splash = layouts ? layouts->getLayout("WinSplash") : nullptr;
        if (!splash) {
            state.SkipWithError("no splash page in the demo data");
            break;
        }
        splash->prepare();
        WinSplash* loading = dynamic_cast<WinSplash*>(splash);
        bool reached = false;
        for (int frame = 0; frame < 100000; ++frame) {
            const auto frameStart = std::chrono::steady_clock::now();
            double a = 16, b = 16;
            if (splash) {
                splash->update(a);
                if (loading) loading->noteFrameDrawn();
                if (!splash->isVisible()) {
                    splash->deactivate();
                    layouts->releaseLayout("WinSplash");
                    splash = nullptr;
                    loading = nullptr;
                }
            }
            app.update(b);
            const double took = msSince(frameStart);
            if (loading && loading->hasLoadingStarted() && !app.isLoaded() && took > longestLoadingFrame)
                longestLoadingFrame = took;
            ++frames;
            if (!splash && app.getCurrentLayoutName() == "MainMenu" &&
                app.getChangeWidgetController().getState() == ChangeWidgetController::Idle) {
                reached = true;
                break;
            }
        }
        if (!reached) {
            state.SkipWithError("the main menu was not reached within 100000 frames");
            break;
        }
        state.SetIterationTime(msSince(start) / 1000.0);
    }
    state.counters["longest_loading_frame_ms"] = longestLoadingFrame;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(StartupToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void Setup(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Game game;
        game.app.setup();
        state.SetIterationTime(msSince(start) / 1000.0);
    }
}
BENCHMARK(Setup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void Load(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        game.app.setup();
        const auto start = std::chrono::steady_clock::now();
        game.app.load();
        state.SetIterationTime(msSince(start) / 1000.0);
    }
}
BENCHMARK(Load)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

#ifdef QZ_PROGRAM
// Seconds the splash shows at least: every slide's time (1 when missing) and the page's
// timeout (5 when missing) at 1366x768.
double splashMinimumSeconds() {
    double seconds = 0;
    TiXmlDocument slides((kData + "/splash.xml").c_str());
    if (slides.LoadFile() && slides.RootElement()) {
        for (TiXmlElement* e = slides.RootElement()->FirstChildElement("Splash"); e;
             e = e->NextSiblingElement("Splash")) {
            if (!e->Attribute("path")) continue;
            double time = 1;
            e->QueryDoubleAttribute("time", &time);
            seconds += time;
        }
    }
    TiXmlDocument page((kData + "/aspect/1366x768/win_splash.xml").c_str());
    double timeout = 5;
    if (page.LoadFile() && page.RootElement()) page.RootElement()->QueryDoubleAttribute("timeout", &timeout);
    return seconds + timeout;
}

extern "C" char** environ;

void ProgramToFirstMenuFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("skipped: no display (DISPLAY is not set)");
        return;
    }
    // a folder of its own with a link to the data, so the program's writable files land there
    const std::string folder = writableFolder();
    const std::string link = folder + "/data";
    if (::access(link.c_str(), F_OK) != 0 && ::symlink(kData.c_str(), link.c_str()) != 0) {
        state.SkipWithError("cannot link the data folder");
        return;
    }
    // the program's environment: the caller's, with the case's frame cap in place of its own
    const int frameCap = static_cast<int>(state.range(0));
    const std::string capSetting = "QZ_FRAME_RATE=" + std::to_string(frameCap);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).compare(0, 14, "QZ_FRAME_RATE=") != 0) env.push_back(*e);
    if (frameCap > 0) env.push_back(const_cast<char*>(capSetting.c_str()));
    env.push_back(nullptr);
    double wall = 0, cpu = 0, runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> args = {const_cast<char*>(QZ_PROGRAM), const_cast<char*>("--windowed"),
                                   const_cast<char*>("1366x768"), const_cast<char*>("--frames"),
                                   const_cast<char*>("1"), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawn(&child, QZ_PROGRAM, &actions, nullptr, args.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        struct rusage usage {};
        if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end well");
            break;
        }
        const double seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 +
                               usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
        state.SetIterationTime(seconds);
        cpu += seconds;
        wall += msSince(start) / 1000.0;
        ++runs;
    }
    if (runs == 0) return;
    const double minimum = splashMinimumSeconds();
    state.counters["frame_cap_fps"] = frameCap;
    state.counters["cpu_s"] = cpu / runs;
    state.counters["wall_s"] = wall / runs;
    state.counters["splash_minimum_s"] = minimum;
    state.counters["wall_beyond_minimum_s"] = wall / runs - minimum;
}
BENCHMARK(ProgramToFirstMenuFrame)
    ->ArgName("fps")
    ->Arg(0)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
#endif

}  // namespace

BENCHMARK_MAIN();
