/*
 * Drives other programs' windows over X11: it finds a window by title, raises and focuses it,
 * reads its place and sends it keys and mouse input. findWindow returns the id as decimal text,
 * and the calls that take an id turn it back into a window. They share one connection, kept in a
 * function's static and replaced when $DISPLAY changes. key() addresses its window directly, while
 * type() and the button calls go through XTest to wherever the focus or the pointer is, so focus()
 * or pointerTo() belongs before them. Xlib's default error handler ends the process, hence the
 * XErrorTrap around requests on windows that may vanish.
 */
#include "XDriver.h"

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "XErrorTrap.h"

// (last: Xlib defines macros with common names)
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace xdriver {
namespace {

// The process's connection and the $DISPLAY it was opened for.
struct XDriverConnection {
    Display* display = nullptr;
    std::string name;
    // Whether the server offers XTest; the calls that fake input return false without it.
    bool xtest = false;
};

XDriverConnection& xDriverConnection() {
    static XDriverConnection connection;
    return connection;
}

// The connection for the current $DISPLAY (opened again when it changed); null when the
// display cannot be opened.
Display* xDriverDisplay() {
    XDriverConnection& c = xDriverConnection();
    const char* env = std::getenv("DISPLAY");
    const std::string name = env ? env : "";
    // A failed open leaves display null, so the next call tries again even for the same name.
    if (c.display && c.name == name) return c.display;
    if (c.display) XCloseDisplay(c.display);
    c.display = XOpenDisplay(nullptr);
    c.name = name;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Asked anew for each connection, since another server may lack the extension.
    c.xtest = c.display && XTestQueryExtension(c.display, &eventBase, &errorBase, &major, &minor);
    return c.display;
}

// The window of a decimal (or 0x) id; 0 for a text that is none.
Window xDriverWindow(const std::string& id) {
    if (id.empty()) return 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base, so "0x10" is 16 and "16" is the same window.
    const unsigned long value = std::strtoul(id.c_str(), &end, 0);
    // Anything left after the number rejects the whole text: "12ab" gives 0, not 12.
    return *end == '\0' ? static_cast<Window>(value) : 0;
}

void xDriverPause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Whether one of the window's titles is exactly `title`.
bool xDriverTitled(Display* display, Window window, const std::string& title, Atom netName, Atom utf8) {
    // Tries the older WM_NAME first and the UTF-8 _NET_WM_NAME second, as a window may set just
    // one of them or set them differently.
    bool match = false;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        match = title == name;
        XFree(name);
    }
    if (match) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in units of four bytes, so up to 4096 bytes of the title are read.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        // For format 8 the count is in bytes, so the text is built from exactly that many. The
        // type is checked because a property of another type is no UTF-8 title.
        match = type == utf8 && format == 8 && title == std::string(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return match;
}

// The first match below `parent`: its children first, then their children, in stacking order.
Window xDriverSearch(Display* display, Window parent, const std::string& title, Atom netName, Atom utf8) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window that has gone away fails the query and ends only this branch of the search.
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    // Copied so that Xlib's list can be freed at once, before the returns and the recursion below.
    std::vector<Window> below(children, children + count);
    if (children) XFree(children);
    for (Window w : below)
        if (xDriverTitled(display, w, title, netName, utf8)) return w;
    // Goes deeper only after no direct child matched, so a program's outer window wins over an
    // inner one of the same title. Below that, the first child's whole subtree is searched before
    // the second child's.
    for (Window w : below)
        if (Window found = xDriverSearch(display, w, title, netName, utf8)) return found;
    return 0;
}

// The key of a symbol and whether Shift is needed for it; false when no key carries it.
bool xDriverKeyOf(Display* display, KeySym symbol, KeyCode& code, bool& shift) {
    if (symbol == NoSymbol) return false;
    code = XKeysymToKeycode(display, symbol);
    if (code == 0) return false;
    // Shift is needed when the symbol sits on the key's second level and not on its first. On a US
    // layout 'A' shares a key with 'a', so 'A' gives true and 'a' gives false.
    shift = XkbKeycodeToKeysym(display, code, 0, 0) != symbol && XkbKeycodeToKeysym(display, code, 0, 1) == symbol;
    return true;
}

// The symbol of a character typed (printable ASCII is its own symbol).
KeySym xDriverSymbolOf(char c) {
    if (c == '\n') return XK_Return;
    if (c == '\t') return XK_Tab;
    if (c >= 0x20 && c < 0x7f) return static_cast<KeySym>(c);
    // xDriverKeyOf refuses NoSymbol, so a character outside these ranges makes type() fail.
    return NoSymbol;
}

bool xDriverButton(int button, bool press) {
    Display* display = xDriverDisplay();
    // X numbers pointer buttons from 1.
    if (!display || !xDriverConnection().xtest || button < 1) return false;
    XErrorTrap trap(display);
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), press ? True : False, CurrentTime);
    return !trap.failed();
}

}  // namespace

std::string findWindow(const std::string& title, std::chrono::milliseconds timeout) {
    Display* display = xDriverDisplay();
    if (!display) return "";
    // Looked up once here, as the atoms stay the same for every round of the search.
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The search comes before the clock check, so a timeout of zero still looks once. An empty
    // text means no window was found in time.
    for (;;) {
        Window found = 0;
        {
            // (a window may go away while the tree is walked)
            XErrorTrap trap(display);
            found = xDriverSearch(display, DefaultRootWindow(display), title, netName, utf8);
        }
        // The trap's block has closed by now, so it does not stay in place during the pause.
        if (found) return std::to_string(found);
        if (std::chrono::steady_clock::now() >= end) return "";
        xDriverPause(50);
    }
}

bool raise(const std::string& id) {
    Display* display = xDriverDisplay();
    const Window window = xDriverWindow(id);
    if (!display || !window) return false;
    XErrorTrap trap(display);
    XRaiseWindow(display, window);
    return !trap.failed();
}

// Asks for the focus and then waits until the server reports this very window as focused; a
// focused child of it does not count.
bool focus(const std::string& id) {
    Display* display = xDriverDisplay();
    const Window window = xDriverWindow(id);
    if (!display || !window) return false;
    XErrorTrap trap(display);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // The server refuses a window that is not viewable, and waiting would not help then.
    if (trap.failed()) return false;
    // At most 1000 rounds of 30 ms, so a focus that never arrives costs about 30 seconds before
    // false is returned.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display, &focused, &revert);
        if (focused == window) return true;
        xDriverPause(30);
    }
    return false;
}

bool geometry(const std::string& id, Geometry& out) {
    Display* display = xDriverDisplay();
    const Window window = xDriverWindow(id);
    if (!display || !window) return false;
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame. Translating the window's own 0,0 to the root gives its place on the screen. out is
    // written only after both calls succeed.
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) || trap.failed())
        return false;
    out.x = x;
    out.y = y;
    out.width = attributes.width;
    out.height = attributes.height;
    return true;
}

// Takes an X keysym name such as "Return" or "a" and sends the events to the window itself, so the
// window needs no focus. Events sent this way are marked as synthetic, and a program may choose to
// ignore them.
bool key(const std::string& id, const std::string& name) {
    Display* display = xDriverDisplay();
    const Window window = xDriverWindow(id);
    if (!display || !window) return false;
    KeyCode code = 0;
    bool shift = false;
    if (!xDriverKeyOf(display, XStringToKeysym(name.c_str()), code, shift)) return false;
    XErrorTrap trap(display);
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.x = event.y = event.x_root = event.y_root = 1;
    event.same_screen = True;
    event.keycode = code;
    // Shift is only stated in the event; no Shift key is pressed.
    event.state = shift ? ShiftMask : 0;
    for (int type : {KeyPress, KeyRelease}) {
        event.type = type;
        XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
        // Flushes the event and waits until the server has handled it, so that the pause really
        // falls between press and release.
        XSync(display, False);
        // the press and the release apart, as xdotool sends them
        xDriverPause(6);
    }
    return !trap.failed();
}

// Presses real keys through XTest, one character at a time, for whichever window has the focus. It
// stops at the first character it cannot type, and those before it have already been sent.
bool type(const std::string& text, std::chrono::milliseconds delay) {
    Display* display = xDriverDisplay();
    if (!display || !xDriverConnection().xtest) return false;
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    for (char c : text) {
        KeyCode code = 0;
        bool shift = false;
        if (!xDriverKeyOf(display, xDriverSymbolOf(c), code, shift) || (shift && shiftCode == 0)) return false;
        XErrorTrap trap(display);
        // Shift goes down before the key and up after it, so the key is seen as shifted for as
        // long as it is held.
        if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XSync(display, False);
        // Half the delay holds the key and half separates it from the next: 12 ms gives 6 and 6.
        std::this_thread::sleep_for(delay / 2);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(delay / 2);
        if (trap.failed()) return false;
    }
    return true;
}

// x and y count from the window's top left corner and are turned into root coordinates, as the
// faked motion is given in those.
bool pointerTo(const std::string& id, int x, int y) {
    Display* display = xDriverDisplay();
    const Window window = xDriverWindow(id);
    if (!display || !window || !xDriverConnection().xtest) return false;
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    int rootX = 0, rootY = 0;
    Window child = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, attributes.root, x, y, &rootX, &rootY, &child) || trap.failed())
        return false;
    // The screen number comes from the window's own attributes, so the motion goes to the screen
    // the window is on.
    XTestFakeMotionEvent(display, XScreenNumberOfScreen(attributes.screen), rootX, rootY, CurrentTime);
    return !trap.failed();
}

bool buttonDown(int button) { return xDriverButton(button, true); }

bool buttonUp(int button) { return xDriverButton(button, false); }

// A failed press sends no release. Otherwise the button is held for 12 ms, and the result is that
// of the release.
bool click(int button) {
    if (!buttonDown(button)) return false;
    xDriverPause(12);
    return buttonUp(button);
}

}  // namespace xdriver
