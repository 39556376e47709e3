// The milestone run end to end: the harness started as the README's run command starts it
// (its default page), driven by real X input. A click on the demo button queues a message
// box; the screenshot shows the box over a darkened page; a click on the box's left button
// takes it away and the answer 1 is logged; Escape closes the next box with 4.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const int kTolerance = 10;

// Colours of tools/art/make_dialog_art.py.
const Rgb kOpen{230, 150, 30}, kPanel{236, 226, 198}, kYes{60, 170, 90}, kNo{200, 70, 60};

Rgb halved(Rgb c) { return {c.r / 2, c.g / 2, c.b / 2}; }

// Design points of data/aspect/1366x768/harness_demo.xml and message_box/message_box.xml.
struct Point {
    int x, y;
};
const Point kOpenButton{683, 575};     // centre of "open_box"
const Point kPanelInside{400, 260};    // inside the box, above the message
const Point kLeftButton{483, 476};     // on "left", beside its caption
const Point kRightButton{823, 476};    // on "right", beside its caption

// The 1366 x 768 design fitted into the default 1024 x 768 window, centred vertically.
Point toWindow(Point p) {
    const double scale = std::min(1024.0 / 1366.0, 768.0 / 768.0);
    const double offsetY = (768.0 - 768.0 * scale) / 2.0;
    return {static_cast<int>(p.x * scale), static_cast<int>(p.y * scale + offsetY)};
}

Rgb pixelAt(FIBITMAP* image, Point p) { return ::pixelAt(image, p.x, p.y); }

bool near(Rgb a, Rgb b) { return nearColour(a, b, kTolerance); }

void expectPixel(FIBITMAP* image, Point design, Rgb want, const std::string& what) {
    Point w = toWindow(design);
    expectColourNear(pixelAt(image, w), want, kTolerance, w.x, w.y, what);
}

// Screenshots until the design point shows the colour (animations and the buffer swap may
// still be on their way) or ten seconds have passed; the last screenshot.
FIBITMAP* grabWhen(const std::string& id, const std::string& path, Point design, Rgb want) {
    return grabUntil(id, path, [&](FIBITMAP* image) { return near(pixelAt(image, toWindow(design)), want); });
}

void click(const std::string& id, Point design) {
    Point w = toWindow(design);
    xdriver::pointerTo(id, w.x, w.y);
    xdriver::click(1);
}

TEST(DemoPage, TheDemoButtonOpensAMessageBoxWhoseLeftButtonAnswersOne) {
    TempDir dir;
    HarnessWindow harness(dir, "demo", {});
    ASSERT_TRUE(harness.open());
    const std::string& log = harness.log;
    const std::string& id = harness.id;
    ASSERT_TRUE(waitForText(log, "harness: page demo")) << readWholeFile(log);
    ASSERT_TRUE(waitForText(log, "harness: layout Demo")) << readWholeFile(log);

    FIBITMAP* page = grabWhen(id, dir.file("page.png"), kOpenButton, kOpen);
    ASSERT_NE(page, nullptr);
    expectPixel(page, kOpenButton, kOpen, "demo button");
    const Rgb backgroundBefore = pixelAt(page, toWindow(Point{100, 700}));
    FreeImage_Unload(page);

    click(id, kOpenButton);
    ASSERT_TRUE(waitForText(log, "harness: message box shown")) << readWholeFile(log);
    FIBITMAP* shown = grabWhen(id, dir.file("box.png"), kOpenButton, halved(kOpen));
    ASSERT_NE(shown, nullptr);
    expectPixel(shown, kOpenButton, halved(kOpen), "demo button under the darkened backdrop");
    expectPixel(shown, Point{100, 700}, halved(backgroundBefore), "page background under the backdrop");
    expectPixel(shown, kPanelInside, kPanel, "the box's face");
    expectPixel(shown, kLeftButton, kYes, "left button");
    expectPixel(shown, kRightButton, kNo, "right button");
    FreeImage_Unload(shown);

    // the backdrop is as dark as it gets: the appear animation, as long as its fade, is over
    click(id, kLeftButton);
    ASSERT_TRUE(waitForText(log, "harness: message box result 1")) << readWholeFile(log);
    FIBITMAP* closed = grabWhen(id, dir.file("closed.png"), kOpenButton, kOpen);
    ASSERT_NE(closed, nullptr);
    expectPixel(closed, kOpenButton, kOpen, "demo button, no longer darkened");
    EXPECT_FALSE(near(pixelAt(closed, toWindow(kPanelInside)), kPanel)) << "the box is gone";
    FreeImage_Unload(closed);

    // a second box, closed by the back key
    click(id, kOpenButton);
    FIBITMAP* again = grabWhen(id, dir.file("again.png"), kPanelInside, kPanel);
    ASSERT_NE(again, nullptr);
    FreeImage_Unload(again);
    xdriver::key(id, "Escape");
    EXPECT_TRUE(waitForText(log, "harness: message box result 4")) << readWholeFile(log);
}

TEST(DemoPage, EscapeWithoutABoxAsksTheExitQuestionAndItsYesEndsTheHarness) {
    TempDir dir;
    HarnessWindow harness(dir, "exit", {});
    ASSERT_TRUE(harness.open());
    const std::string& log = harness.log;
    const std::string& id = harness.id;
    ASSERT_TRUE(waitForText(log, "harness: layout Demo")) << readWholeFile(log);

    // the demo page has no back button: Escape asks whether to quit
    xdriver::key(id, "Escape");
    FIBITMAP* asked = grabWhen(id, dir.file("asked.png"), kLeftButton, kYes);
    ASSERT_NE(asked, nullptr);
    FreeImage_Unload(asked);
    click(id, kLeftButton);
    EXPECT_EQ(harness.child.waitForExit(), 0) << readWholeFile(log);
    EXPECT_NE(readWholeFile(log).find("harness: exit"), std::string::npos) << readWholeFile(log);
}

}  // namespace
