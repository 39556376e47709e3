#pragma once
// Catches the X errors of the requests made on a connection while it lives, instead of Xlib's
// default handler, which ends the process (a window that has gone away must not end a test). It
// flushes the requests made before it first, and on leaving sends and waits for the answers of
// those made under it before the previous handler is back. One at a time in a process (they
// share one flag), from the test's main thread.
typedef struct _XDisplay Display;

class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
    // Whether a request so far failed (waits for the server's answers to all of them).
    bool failed();

private:
    Display* display_;
    void* previous_ = nullptr;
};
