// The X11 stand-in for the window procedure, seen from outside: the demo harness's window
// follows the X input focus, answers a close request from the window manager's protocol,
// and publishes the aspect-locked sizing rule as size hints.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const std::string kHarness = std::string(QZ_BINARY_DIR) + "/tools/harness/qz_harness";

// The process id keeps test processes running at the same time on one display from finding each
// other's windows; `what` tells apart two windows opened by the same process.
std::string uniqueTitle(const char* what) {
    return std::string("qz_window_") + what + "_" + std::to_string(getpid());
}

// Starts the harness and waits for its first frame and its window; the window id is empty
// on failure.
std::string startHarness(ChildProcess& child, const std::string& log, const std::string& title) {
    // The checks run left to right, so a child that never started fails at once instead of using
    // up the log wait.
    if (!child.started() || !waitForText(log, "harness: first frame drawn")) return "";
    return xdriver::findWindow(title);
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The state of the last "focus: ..." line of the log.
std::string lastFocusState(const std::string& log) {
    std::string out = readWholeFile(log);
    size_t at = out.rfind("focus: ");
    if (at == std::string::npos) return "";
    // "focus: " is 7 characters long, so "focus: lost [1]" yields "lost". If the line is still
    // being written and has no space yet, substr stops at the end of the text and gives a partial
    // word such as "los", which the polling caller sees as no match and reads again.
    size_t end = out.find(' ', at + 7);
    return out.substr(at + 7, end - at - 7);
}

bool waitForFocusState(const std::string& log, const std::string& state) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (lastFocusState(log) != state) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(X11WindowProcedure, TheWindowLosesAndRegainsFocusWithTheXInputFocus) {
    TempDir dir;
    std::string logA = dir.file("a.log"), logB = dir.file("b.log");
    std::string titleA = uniqueTitle("a"), titleB = uniqueTitle("b");
    ChildProcess a({kHarness, "--title", titleA}, logA);
    std::string idA = startHarness(a, logA, titleA);
    ASSERT_FALSE(idA.empty()) << readWholeFile(logA);
    ChildProcess b({kHarness, "--title", titleB}, logB);
    std::string idB = startHarness(b, logB, titleB);
    ASSERT_FALSE(idB.empty()) << readWholeFile(logB);

    // A is given the focus first so that it has one to lose when B takes it, whichever window held
    // it after startup. Waiting for "lost" before going back to A keeps an older "visible" line
    // from satisfying the second wait.
    xdriver::focus(idA);
    xdriver::focus(idB);
    EXPECT_TRUE(waitForFocusState(logA, "lost")) << readWholeFile(logA);
    xdriver::focus(idA);
    EXPECT_TRUE(waitForFocusState(logA, "visible")) << readWholeFile(logA);

    // every change printed once and told to the listener once
    std::string out = readWholeFile(logA);
    // Both counts come from the same log snapshot and are compared with each other, so the test
    // does not depend on how many focus changes startup caused.
    EXPECT_EQ(countOf(out, "focus: lost ["), countOf(out, "focusLost")) << out;
    EXPECT_EQ(countOf(out, "focus: visible ["), countOf(out, "focusGained")) << out;
}

TEST(X11WindowProcedure, ACloseRequestLosesFocusFirstThenExitsCleanly) {
    TempDir dir;
    std::string log = dir.file("harness.log");
    std::string title = uniqueTitle("close");
    ChildProcess child({kHarness, "--title", title}, log);
    std::string id = startHarness(child, log, title);
    ASSERT_FALSE(id.empty()) << readWholeFile(log);

    ASSERT_TRUE(sendWindowCloseRequest(id));

    ASSERT_EQ(child.waitForExit(), 0) << readWholeFile(log);
    std::string out = readWholeFile(log);
    // The pattern spans two lines, so the listener's line has to follow the state line directly.
    size_t lost = out.find("focus: lost [1]\nfocusLost\n");
    size_t exited = out.find("harness: exit");
    ASSERT_NE(lost, std::string::npos) << out;
    // A missing exit line would be npos, the largest size_t, and would let the order check below
    // pass.
    ASSERT_NE(exited, std::string::npos) << out;
    EXPECT_LT(lost, exited);
    EXPECT_EQ(countOf(out, "focusLost"), 1u) << out;
}

TEST(X11WindowProcedure, AWindowDestroyedFromOutsideEndsTheProgramCleanly) {
    TempDir dir;
    std::string log = dir.file("harness.log");
    std::string title = uniqueTitle("destroy");
    ChildProcess child({kHarness, "--title", title}, log);
    std::string id = startHarness(child, log, title);
    ASSERT_FALSE(id.empty()) << readWholeFile(log);

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XDestroyWindow(display, std::strtoul(id.c_str(), nullptr, 10));
    // XSync returns only after the server has handled the request, so the window is gone before
    // the wait for the child begins.
    XSync(display, False);
    XCloseDisplay(display);

    ASSERT_EQ(child.waitForExit(), 0) << readWholeFile(log);
    std::string out = readWholeFile(log);
    // Xlib's default error handler prints a message starting with "X Error" and exits the process,
    // which is what a request on the destroyed window would lead to.
    EXPECT_EQ(out.find("X Error"), std::string::npos) << out;
    EXPECT_NE(out.find("harness: exit"), std::string::npos) << out;
}

TEST(X11WindowProcedure, PublishesTheCreationAspectAndTheSmallestSizeAsHints) {
    TempDir dir;
    std::string log = dir.file("harness.log");
    std::string title = uniqueTitle("hints");
    ChildProcess child({kHarness, "--title", title}, log);
    std::string id = startHarness(child, log, title);
    ASSERT_FALSE(id.empty()) << readWholeFile(log);

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSizeHints hints{};
    long supplied = 0;
    Status ok = XGetWMNormalHints(display, std::strtoul(id.c_str(), nullptr, 10), &hints, &supplied);
    // The hints are already copied into the local struct, and closing before the assertions means
    // a failed one leaves no connection open.
    XCloseDisplay(display);
    ASSERT_TRUE(ok);
    // The flags say which fields were set, so they are checked before any value is read.
    ASSERT_TRUE(hints.flags & PAspect);
    ASSERT_TRUE(hints.flags & PMinSize);
    // Equal minimum and maximum ratios leave a single allowed shape, 1024:768 or 4:3.
    EXPECT_EQ(hints.min_aspect.x, 1024);
    EXPECT_EQ(hints.min_aspect.y, 768);
    EXPECT_EQ(hints.max_aspect.x, 1024);
    EXPECT_EQ(hints.max_aspect.y, 768);
    EXPECT_EQ(hints.min_width, 640);
    // The exact ratio would give 640 * 768 / 1024 = 480; the published minimum is one less.
    EXPECT_EQ(hints.min_height, 479);
}

}  // namespace
