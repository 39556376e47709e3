// The program's way out with the mini game's tutorial on the world's page: the window's close
// (what a stop signal asks for) arrives inside the main loop; the runner then deletes the
// application, whose pages delete their chests, and each chest's end reaches the finished chest
// step, which takes its arrows off and drops its claim on the page. That happens before the
// static objects made during the run are destroyed: a close that ended the process at once
// destroyed them first, and the step then walked a destroyed table of page claims (a loop at
// full CPU for ever, or a crash). Run in a child process, as the program runs, under a display.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/EventDispatcher.h"
#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "rpg/RPGItem.h"
#include "rpg/TutorialChest.h"
#include "screens/TutorialCondition.h"

namespace {

// Made during the run, after the runner's handler at exit was registered, as the tutorial's
// own tables are: the application must be gone before it is.
struct RunStatic {
    bool alive = true;
    ~RunStatic() { alive = false; }
};
RunStatic& runStatic() {
    static RunStatic value;
    return value;
}

// A chest step that holds the shown page's arrow, as it does while its arrow is up.
struct HoldingChestStep : rpg::TutorialChest {
    using rpg::RPGTutorialCondition::claimPage;
};

// The world's page in small: chests and the finished chest step, closed at its third frame.
class ClosingWorld : public ofBaseApp, public ofFocusListener {
public:
    explicit ClosingWorld(int report) : report_(report) {}
    ~ClosingWorld() override {
        const char order = runStatic().alive ? 'A' : 'D';
        // the pages go with their chests; each end is heard by the step
        for (rpg::RPGItemChest*& chest : chests_) {
            delete chest;
            chest = nullptr;
        }
        delete step_;
        const char done[2] = {order, '.'};
        (void)!::write(report_, done, sizeof done);
    }
    void setup() override {
        runStatic();
        step_ = new HoldingChestStep();
        step_->claimPage(true);
        step_->setState(TutorialCondition::kFinished);
        for (rpg::RPGItemChest*& chest : chests_) chest = new rpg::RPGItemChest();
    }
    void update() override { frame(); }
    void idleWithoutFocus() override { frame(); }

private:
    void frame() {
        if (++frames_ == 3) ofAppGlutWindow::closeRequest();
    }
    int report_;
    int frames_ = 0;
    HoldingChestStep* step_ = nullptr;
    rpg::RPGItemChest* chests_[3] = {};
};

[[noreturn]] void runClosingWorld(int report) {
    static ofAppGlutWindow window;
    ofSetupOpenGL(&window, 160, 120, OF_WINDOW);
    ofRunApp(new ClosingWorld(report));
    std::exit(0);
}

}  // namespace

TEST(RPGTeardown, ACloseInTheLoopDeletesTheWorldBeforeTheRunsStaticsAndEnds) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        runClosingWorld(pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    // a ceiling far above what a loaded machine needs: the child ends within a few frames
    int status = 0;
    pid_t ended = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    std::string report;
    char buffer[16];
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    ASSERT_NE(ended, 0) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(report, "A.") << "D: the application was deleted after the run's static objects";
}
