// The end-to-end tests' input seen from a window of the test's own: it finds the window by its
// exact title, reads its place and size, and the window receives the keys, pointer moves, clicks
// and typed text as the tests mean them; a window that is gone is refused without ending the
// test process.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <string>
#include <thread>

#include "XDriver.h"

namespace {

// A plain window of 200 x 150 at 30,40 on a connection of its own, mapped, listening to keys,
// buttons and motion.
class XDriverTestWindow {
public:
    explicit XDriverTestWindow(const std::string& title) : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 30, 40, 200, 150, 0, 0, 0);
        XStoreName(display_, window_, title.c_str());
        XSelectInput(display_, window_,
                     KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                         StructureNotifyMask);
        XMapRaised(display_, window_);
        XEvent event;
        do XWindowEvent(display_, window_, StructureNotifyMask, &event);
        while (event.type != MapNotify);
    }
    ~XDriverTestWindow() {
        if (!display_) return;
        XDestroyWindow(display_, window_);
        XSync(display_, False);
        XCloseDisplay(display_);
    }
    XDriverTestWindow(const XDriverTestWindow&) = delete;
    XDriverTestWindow& operator=(const XDriverTestWindow&) = delete;

    bool ok() const { return display_ != nullptr; }
    Display* display() const { return display_; }
    std::string id() const { return std::to_string(window_); }
    // The next event of the type (others before it are dropped); false after two seconds.
    bool next(int type, XEvent& event) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            XSync(display_, False);
            while (XPending(display_)) {
                XNextEvent(display_, &event);
                if (event.type == type) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Drops what has come so far.
    void drain() {
        XSync(display_, False);
        XEvent event;
        while (XPending(display_)) XNextEvent(display_, &event);
    }

private:
    Display* display_;
    Window window_ = 0;
};

std::string xDriverTestTitle(const char* what) {
    return std::string("qz_xdriver_") + what + "_" + std::to_string(getpid());
}

}  // namespace

TEST(XDriver, FindsTheWindowOfExactlyItsTitleAndReadsItsPlaceAndSize) {
    const std::string title = xDriverTestTitle("find");
    XDriverTestWindow w(title);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(xdriver::findWindow(title), w.id());
    // a part of the title, or more than it, names another window
    EXPECT_EQ(xdriver::findWindow(title.substr(0, title.size() - 1), std::chrono::milliseconds(100)), "");
    EXPECT_EQ(xdriver::findWindow(title + "x", std::chrono::milliseconds(100)), "");

    xdriver::Geometry g;
    ASSERT_TRUE(xdriver::geometry(w.id(), g));
    EXPECT_EQ(g.x, 30);
    EXPECT_EQ(g.y, 40);
    EXPECT_EQ(g.width, 200);
    EXPECT_EQ(g.height, 150);
    EXPECT_TRUE(xdriver::raise(w.id()));
}

TEST(XDriver, AKeyByItsNameIsPressedAndLetGoInTheWindow) {
    XDriverTestWindow w(xDriverTestTitle("keys"));
    ASSERT_TRUE(w.ok());
    const struct {
        const char* name;
        KeySym symbol;
        unsigned state;
    } cases[] = {
        {"Escape", XK_Escape, 0}, {"F12", XK_F12, 0}, {"p", XK_p, 0}, {"1", XK_1, 0}, {"P", XK_P, ShiftMask},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.drain();
        ASSERT_TRUE(xdriver::key(w.id(), c.name));
        XEvent press, release;
        ASSERT_TRUE(w.next(KeyPress, press));
        ASSERT_TRUE(w.next(KeyRelease, release));
        EXPECT_EQ(press.xkey.keycode, XKeysymToKeycode(w.display(), c.symbol));
        EXPECT_EQ(release.xkey.keycode, press.xkey.keycode);
        EXPECT_EQ(press.xkey.state, c.state);
        EXPECT_EQ(XLookupKeysym(&press.xkey, c.state ? 1 : 0), c.symbol);
    }
    // names with no key are refused, with nothing sent: the next key seen is the one after them
    w.drain();
    for (const char* name : {"", "NoSuchKey", "ctrl+s"}) EXPECT_FALSE(xdriver::key(w.id(), name)) << name;
    ASSERT_TRUE(xdriver::key(w.id(), "Escape"));
    XEvent event;
    ASSERT_TRUE(w.next(KeyPress, event));
    EXPECT_EQ(event.xkey.keycode, XKeysymToKeycode(w.display(), XK_Escape));
}

TEST(XDriver, ClicksLandWhereThePointerWasMovedInTheWindow) {
    XDriverTestWindow w(xDriverTestTitle("click"));
    ASSERT_TRUE(w.ok());
    const struct {
        int x, y;
        int button;
    } cases[] = {{10, 20, 1}, {150, 100, 3}, {199, 149, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        w.drain();
        ASSERT_TRUE(xdriver::pointerTo(w.id(), c.x, c.y));
        ASSERT_TRUE(xdriver::click(c.button));
        XEvent press, release;
        ASSERT_TRUE(w.next(ButtonPress, press));
        ASSERT_TRUE(w.next(ButtonRelease, release));
        EXPECT_EQ(press.xbutton.button, static_cast<unsigned>(c.button));
        EXPECT_EQ(press.xbutton.x, c.x);
        EXPECT_EQ(press.xbutton.y, c.y);
        EXPECT_EQ(release.xbutton.button, static_cast<unsigned>(c.button));
    }
    // a press held over a move: the motion reaches the window with the button down
    w.drain();
    ASSERT_TRUE(xdriver::pointerTo(w.id(), 50, 50));
    ASSERT_TRUE(xdriver::buttonDown(1));
    ASSERT_TRUE(xdriver::pointerTo(w.id(), 80, 60));
    XEvent motion;
    ASSERT_TRUE(w.next(MotionNotify, motion));
    while (motion.xmotion.x != 80 && w.next(MotionNotify, motion)) {
    }
    EXPECT_EQ(motion.xmotion.x, 80);
    EXPECT_EQ(motion.xmotion.y, 60);
    EXPECT_TRUE(motion.xmotion.state & Button1Mask);
    ASSERT_TRUE(xdriver::buttonUp(1));
    XEvent release;
    EXPECT_TRUE(w.next(ButtonRelease, release));
}

TEST(XDriver, TypedTextReachesTheFocusedWindowWithShiftWhereNeeded) {
    XDriverTestWindow w(xDriverTestTitle("type"));
    ASSERT_TRUE(w.ok());
    ASSERT_TRUE(xdriver::focus(w.id()));
    w.drain();
    const std::string text = "Ab {x}";
    ASSERT_TRUE(xdriver::type(text, std::chrono::milliseconds(2)));
    std::string typed;
    XEvent event;
    while (typed.size() < text.size() && w.next(KeyPress, event)) {
        char buf[8] = {};
        KeySym symbol = NoSymbol;
        const int n = XLookupString(&event.xkey, buf, sizeof buf, &symbol, nullptr);
        typed.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(typed, text);
    // a character with no key is refused
    EXPECT_FALSE(xdriver::type("\x01", std::chrono::milliseconds(0)));
}

TEST(XDriver, AWindowThatIsGoneIsRefusedWithoutEndingTheProcess) {
    std::string id;
    {
        XDriverTestWindow w(xDriverTestTitle("gone"));
        ASSERT_TRUE(w.ok());
        id = w.id();
    }
    xdriver::Geometry g;
    EXPECT_FALSE(xdriver::geometry(id, g));
    EXPECT_FALSE(xdriver::key(id, "Escape"));
    EXPECT_FALSE(xdriver::pointerTo(id, 1, 1));
    EXPECT_FALSE(xdriver::raise(id));
    EXPECT_FALSE(xdriver::focus(id));
    for (const char* bad : {"", "abc", "12x"}) EXPECT_FALSE(xdriver::raise(bad)) << bad;
}
