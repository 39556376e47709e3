// A whole session of the mini game on the demo data: the program's start without its splash,
// the world's page "RPGGame" shown, the boost pressed, then 10,000 frames of 16 ms of walking,
// fighting and looting, each updated and (with an X display) drawn into a hidden window,
// while the world checks the scripted conditions in every frame. The same session runs with
// the demo's conditions file (the tutorial's steps: arrows at the boost, the bottle, the
// heal, the way back, the chest) and with an empty one. A chest that stops the world is
// tapped at once, as a player would. Counters: the mean and the worst frame, and the mean
// time of one pass of the condition checks as the frame loop runs it (timed again after the
// frame) with its share of the mean frame. The summary line compares the two sessions.
#include <benchmark/benchmark.h>

#include <GL/freeglut.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchFixtures.h"
#include "app/Application.h"
#include "game/LogicCondition.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "gui/Layout.h"
#include "ofLog.h"
#include "rpg/RPGBoostControl.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGPlayerLogic.h"
#include "base/Random.h"

namespace {

const std::string kTutorialBenchData = std::string(QZ_SOURCE_DIR) + "/data";
bool gTutorialBenchWindow = false;

double tutorialBenchMsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The demo's data folder entry by entry, with a conditions file without conditions.
const std::string& tutorialBenchDataWithoutSteps() {
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        const std::string root = bench::scratchFolder("qz_rpg_tutorial_bench_") + "/data";
        std::error_code error;
        fs::create_directories(root + "/rpg", error);
        for (const fs::directory_entry& entry : fs::directory_iterator(kTutorialBenchData, error)) {
            if (entry.path().filename() == "rpg") continue;
            fs::create_symlink(entry.path(), root + "/" + entry.path().filename().string(), error);
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(kTutorialBenchData + "/rpg", error)) {
            if (entry.path().filename() == "conditions.xml") continue;
            fs::create_symlink(entry.path(), root + "/rpg/" + entry.path().filename().string(), error);
        }
        std::ofstream(root + "/rpg/conditions.xml") << "<Conditions/>\n";
        return root;
    }();
    return folder;
}

void tutorialBenchSession(benchmark::State& state, const std::string& dataRoot) {
    ScreenScale& screen = ScreenScale::instance();
    screen.windowWidth = screen.usableWidth = 1366;
    screen.windowHeight = screen.usableHeight = 768;
    screen.recalculate();
    double meanFrame = 0, worstFrame = 0, meanChecks = 0, conditions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qzSrand(7);
        rpg::RPGGame::resetForTests();
        rpg::RPGDatabase::resetForTests();
        std::unique_ptr<Application> owned(new Application());
        Application& app = *owned;
        app.setResourceRoot(dataRoot);
        app.setDocumentRoot(bench::scratchFolder("qz_rpg_tutorial_bench_docs_"));
        Application::setInstance(&app);
        app.setup();
        app.load();
        // the start's own page first, then the world's
        for (const char* name : {"MainMenu", "RPGGame"}) {
            if (std::string(name) == "RPGGame") app.changeLayout(name, "");
            for (int i = 0; i < 500 && (app.getCurrentLayoutName() != name ||
                                        app.getChangeWidgetController().getState() != ChangeWidgetController::Idle);
                 ++i) {
                double ms = 16;
                app.update(ms);
            }
        }
        Layout* page = app.getCurrentLayout();
        auto* boost = page ? dynamic_cast<rpg::RPGBoostControl*>(page->findChild("boost", true)) : nullptr;
        if (!boost) {
            state.SkipWithError("no world page with a boost in the demo data");
            owned.reset();
            Application::setInstance(nullptr);
            break;
        }
        boost->buttonClicked(nullptr);
        rpg::RPGGame& game = rpg::RPGGame::instance();
        conditions = static_cast<double>(game.getConditions().size());
        state.ResumeTiming();

        double total = 0, worst = 0, checks = 0;
        const int frames = 10000;
        for (int frame = 0; frame < frames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            double ms = 16;
            app.update(ms);
            if (gTutorialBenchWindow) {
                app.draw();
                glutSwapBuffers();
                glutMainLoopEvent();
            }
            const double took = tutorialBenchMsSince(start);
            total += took;
            worst = std::max(worst, took);
            const auto checkStart = std::chrono::steady_clock::now();
            findFulfilledCondition(game.getConditions());
            checks += tutorialBenchMsSince(checkStart);
            // a chest that stopped the world is tapped
            if (game.paused && app.getCurrentLayoutName() == "RPGGame")
                EventDispatcher::instance().post("e_chest_touched", nullptr);
        }

        state.PauseTiming();
        meanFrame = total / frames;
        worstFrame = worst;
        meanChecks = checks / frames;
        // the pages (with the world) go before the mini game's objects they use
        CommandHandler::unregister("", &app);
        owned.reset();
        Application::setInstance(nullptr);
        rpg::RPGGame::resetForTests();
        rpg::RPGDatabase::resetForTests();
        state.ResumeTiming();
    }
    state.counters["mean_frame_ms"] = meanFrame;
    state.counters["worst_frame_ms"] = worstFrame;
    state.counters["checks_us"] = meanChecks * 1000.0;
    state.counters["checks_share_pct"] = meanFrame > 0 ? 100.0 * meanChecks / meanFrame : 0.0;
    state.counters["conditions"] = conditions;
    state.SetLabel(gTutorialBenchWindow ? "drawn in a hidden window" : "no X display: frames not drawn");
}

void BM_SessionWithTutorial(benchmark::State& state) { tutorialBenchSession(state, kTutorialBenchData); }
BENCHMARK(BM_SessionWithTutorial)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SessionWithoutConditions(benchmark::State& state) {
    tutorialBenchSession(state, tutorialBenchDataWithoutSteps());
}
BENCHMARK(BM_SessionWithoutConditions)->Unit(benchmark::kMillisecond)->Iterations(1);

void tutorialBenchNoDisplay() {}

void tutorialBenchOpenWindow(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(1366, 768);
    glutCreateWindow("RPGTutorialBench");
    glutDisplayFunc(tutorialBenchNoDisplay);
    glutHideWindow();
    glutMainLoopEvent();
    ofSetupGraphicDefaults();
    ofSetupScreen(1366, 768);
    gTutorialBenchWindow = true;
}

}  // namespace

int main(int argc, char** argv) {
    ofSetLogLevel(OF_SILENT);
    tutorialBenchOpenWindow(argc, argv);
    // a drawn session lasts minutes under software GL: one of each unless the command line
    // asks otherwise
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=1";
    bool given = false;
    for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!given) args.push_back(repetitions);
    return bench::runComparisons(static_cast<int>(args.size()), args.data(),
                                 {{"a session's frames, tutorial beside no conditions", "BM_SessionWithTutorial",
                                   "BM_SessionWithoutConditions"}});
}
