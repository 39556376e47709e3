/*
 * Keeps the last text set in the process and shares it through SDL once that is possible. getText
 * and setText take the lock and then ask systemReady, which decides once and remembers the answer.
 * The first call of any public method may therefore start SDL's video subsystem.
 */
#include "platform/linux/Clipboard.h"

#include <cstdlib>

#include <SDL.h>

#include "ofLog.h"

Clipboard::Clipboard(bool useSystem) : wantSystem_(useSystem) {}

Clipboard::~Clipboard() {
    if (system_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Expects the caller to hold lock_. A failed start is remembered too, so it is not tried again.
bool Clipboard::systemReady() {
    if (decided_) return system_;
    decided_ = true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool display = (x11 && *x11) || (wayland && *wayland);
    if (!wantSystem_ || !display) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ofLog(OF_WARNING, "Clipboard: system clipboard unavailable (%s); using the game's own",
              SDL_GetError());
        return false;
    }
    system_ = true;
    return true;
}

bool Clipboard::usesSystem() {
    ScopedLock guard(lock_);
    return systemReady();
}

std::string Clipboard::getText() {
    ScopedLock guard(lock_);
    if (systemReady() && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string copy = text ? text : "";
        SDL_free(text);
        return copy;
    }
    // With SDL in use, a clipboard without text reads as empty instead of bringing back the older
    // text_.
    return system_ ? std::string() : text_;
}

void Clipboard::setText(const std::string& text) {
    if (text.empty()) return;
    ScopedLock guard(lock_);
    text_ = text;
    if (systemReady() && SDL_SetClipboardText(text.c_str()) != 0)
        ofLog(OF_WARNING, "Clipboard: could not set the system clipboard (%s)", SDL_GetError());
}
