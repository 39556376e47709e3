// Start-up on the demo data, beside its parts. StartupToMainMenu runs the program's start
// without a window: the Application's set-up, the splash page with its slides and loading
// thread, and frames (splash, then application) until the splash has gone and the main
// menu is the idle current page. Frames tell the splash 16 ms each but run back to back, so
// the splash's own minimum display time (its slides and timeout) costs nothing and the time
// measured is the work beyond it. Counters: the longest frame of the main thread while the
// loading thread ran, and the frames drawn. Setup and Load time the two phases alone (Load on
// the calling thread, as without a splash) for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "BenchFixtures.h"
#include "app/Application.h"
#include "gui/CommandHandler.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "graphics/ScreenScale.h"
#include "platform/win/WinSplash.h"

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
        for (int frame = 0; frame < 100000; ++frame) {
            const auto frameStart = std::chrono::steady_clock::now();
            double a = 16, b = 16;
            if (splash) {
                splash->update(a);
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
                app.getChangeWidgetController().getState() == ChangeWidgetController::Idle)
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

}  // namespace

BENCHMARK_MAIN();
