#pragma once
// Input for the end-to-end tests, sent to the X server of $DISPLAY from the test process itself
// (Xlib and the XTEST extension) instead of a helper program started through a shell for each
// event. The events are the ones xdotool sends for the same commands, so the programs under test
// see no difference:
// - a key to a window is sent to that window (XSendEvent), press then release, state 0 (Shift
//   when the key's symbol needs it), time CurrentTime;
// - the pointer moves, buttons and typed text are faked by the server (XTEST), as a person's.
//
// One connection for the process, opened on first use and opened again when $DISPLAY has changed
// since. Every call has reached the server (XSync) when it returns. Not thread-safe: call it from
// the test's main thread only.
//
// Windows are named by their X id as a decimal text, as the tests carry them.
#include <chrono>
#include <string>

namespace xdriver {

// The first window (depth first from the root, in stacking order) whose title (WM_NAME or
// _NET_WM_NAME) is exactly `title`, polled until it appears or the time is up; "" then.
std::string findWindow(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(120));
// The window above its siblings; false for an unknown window or no display.
bool raise(const std::string& id);
// The keyboard focus on the window, waited for until the server reports it (up to 30 s of the
// machine's time, far above what a loaded machine needs).
bool focus(const std::string& id);

struct Geometry {
    int x = 0, y = 0;  // the top-left corner on the root window
    int width = 0, height = 0;
};
// The window's place and size; false for an unknown window.
bool geometry(const std::string& id, Geometry& out);

// A key by its X name ("Escape", "F12", "p", "1"), pressed and let go in the window; false for
// a name with no key on the keyboard.
bool key(const std::string& id, const std::string& name);
// The text typed to the window with the keyboard focus, a character at a time (with Shift
// where its symbol needs it), `delay` per character; false (at the first one) for a character
// with no key. Printable ASCII, newline and tab.
bool type(const std::string& text, std::chrono::milliseconds delay = std::chrono::milliseconds(12));

// The pointer onto the point of the window (its own coordinates).
bool pointerTo(const std::string& id, int x, int y);
// A button (1 left, 2 middle, 3 right, 4 and 5 the wheel) pressed or let go where the pointer is.
bool buttonDown(int button);
bool buttonUp(int button);
// Pressed, 12 ms, let go.
bool click(int button);

}  // namespace xdriver
