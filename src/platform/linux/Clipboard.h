#pragma once
// The text clipboard of the desktop devices. It always keeps the last text set in the
// process; when it may use the system clipboard and a display is present (SDL's video
// subsystem starts), texts also go to and come from the system clipboard, so they can be
// pasted into other programs. Call from the main thread.
#include <string>

#include "base/Mutex.h"

class Clipboard {
public:
    // useSystem: try the system clipboard when a display is present.
    explicit Clipboard(bool useSystem);
    ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // The clipboard's text; the empty text when it holds none.
    std::string getText();
    // Does nothing for the empty text.
    void setText(const std::string& text);

    // Whether the system clipboard is in use (decided on first use).
    bool usesSystem();

private:
    bool systemReady();

    Mutex lock_;
    bool wantSystem_;
    bool decided_ = false;
    bool system_ = false;
    std::string text_;
};
