// End-to-end checks of the demo harness: it opens the real window on the X display the
// tests run under, draws the demo scene, saves a screenshot and reports real X input.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace {

const std::string kHarness = std::string(QZ_BINARY_DIR) + "/tools/harness/qz_harness";
const auto kTimeout = std::chrono::seconds(30);

// A child process with its standard output in a file.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::string& logPath) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The exit status, or -1 when it has not ended within the timeout.
    int waitForExit() {
        auto deadline = std::chrono::steady_clock::now() + kTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

std::string readFile(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

// Polls the log until it holds the text; false after the timeout.
bool waitForLog(const std::string& path, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (readFile(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Runs a command and answers its standard output (empty on failure).
std::string runCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

std::string uniqueTitle(const char* what) {
    return std::string("qz_harness_") + what + "_" + std::to_string(getpid());
}

struct Rgb {
    int r, g, b;
};

// A pixel of the screenshot, counted from the top-left corner.
Rgb pixelAt(FIBITMAP* image, int x, int y) {
    RGBQUAD q{};
    FreeImage_GetPixelColor(image, x, FreeImage_GetHeight(image) - 1 - y, &q);
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

void expectPixel(FIBITMAP* image, int x, int y, Rgb want, const char* what) {
    Rgb got = pixelAt(image, x, y);
    const int tol = 3;
    EXPECT_TRUE(std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
                std::abs(got.b - want.b) <= tol)
        << what << " at (" << x << ", " << y << "): got " << got.r << "," << got.g << "," << got.b
        << " want " << want.r << "," << want.g << "," << want.b;
}

TEST(Harness, ScreenshotShowsTheClearColourAndTheTintedScissoredRectangle) {
    TempDir dir;
    std::string shot = dir.file("frame.png");
    std::string log = dir.file("harness.log");
    Child child({kHarness, "--frames", "3", "--screenshot", shot, "--title", uniqueTitle("shot")}, log);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.waitForExit(), 0) << readFile(log);
    EXPECT_NE(readFile(log).find("harness: screenshot " + shot), std::string::npos) << readFile(log);

    FIBITMAP* image = FreeImage_Load(FIF_PNG, shot.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(image), 1024u);
    EXPECT_EQ(FreeImage_GetHeight(image), 768u);

    const Rgb clear{40, 60, 90}, tinted{255, 200, 0};
    // the scissor box is (100, 100) to (400, 300), top-left origin
    expectPixel(image, 101, 101, tinted, "scissor box, top-left inside");
    expectPixel(image, 250, 200, tinted, "scissor box, centre");
    expectPixel(image, 398, 298, tinted, "scissor box, bottom-right inside");
    // the rectangle reaches 50 pixels beyond the box on every side, cut off by the scissor
    expectPixel(image, 98, 200, clear, "left of the box, inside the rectangle");
    expectPixel(image, 250, 98, clear, "above the box, inside the rectangle");
    expectPixel(image, 402, 200, clear, "right of the box, inside the rectangle");
    expectPixel(image, 250, 302, clear, "below the box, inside the rectangle");
    expectPixel(image, 5, 5, clear, "top-left corner");
    expectPixel(image, 1018, 760, clear, "bottom-right corner");
    FreeImage_Unload(image);
}

TEST(Harness, AClickAfterTheFirstFrameReachesMousePressedAtItsPosition) {
    TempDir dir;
    std::string log = dir.file("harness.log");
    std::string title = uniqueTitle("click");
    Child child({kHarness, "--title", title}, log);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForLog(log, "harness: first frame drawn")) << readFile(log);

    std::string id = runCommand("timeout 30 xdotool search --sync --name '^" + title + "$' 2>/dev/null");
    id = id.substr(0, id.find('\n'));
    ASSERT_FALSE(id.empty()) << "no window named " << title;

    runCommand("xdotool mousemove --window " + id + " 300 200 click 1");
    EXPECT_TRUE(waitForLog(log, "mousePressed x=300 y=200 button=0")) << readFile(log);
    EXPECT_TRUE(waitForLog(log, "mouseReleased x=300 y=200 button=0")) << readFile(log);

    runCommand("xdotool mousemove --window " + id + " 40 700 click 3");
    EXPECT_TRUE(waitForLog(log, "mousePressed x=40 y=700 button=2")) << readFile(log);
}

TEST(Harness, RejectsAnUnknownPage) {
    TempDir dir;
    std::string log = dir.file("harness.log");
    Child child({kHarness, "--page", "no-such-page"}, log);
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.waitForExit(), 2);
}

}  // namespace
