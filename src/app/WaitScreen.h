#pragma once
// Modal overlays shown over the current page while a long operation runs (a language change,
// a cloud save, a purchase): a dimmed backdrop over the whole window, which takes every touch
// aimed at the page below, and a spinner picture in the middle, both at z 10000.
//
// One wait screen at a time is the current one (WaitScreen::current). It is owned through
// that pointer: install() deletes the previous one (hiding it first when it is shown), and
// hide() on the current one deletes it and leaves the pointer null. hide() on a wait screen
// that is not the current one only takes its widgets off. Callers reach the current one
// through WaitScreen::current() and check it for null.
//
// show() without a page on screen does nothing. Both widgets are members of the wait screen,
// never owned by the page they are shown on. Main thread only.
#include <memory>

class JButton;
class JImage;
class Widget;

class WaitScreen {
public:
    static constexpr int kOverlayZ = 10000;
    static const char* const kBackdropImage;  // "message_box/semiblack.png"
    static const char* const kSpinnerImage;   // "interface/waiting.png"

    virtual ~WaitScreen() = default;
    virtual void show() = 0;
    virtual void hide() = 0;

    // The current wait screen; null when there is none.
    static WaitScreen* current();
    // Makes `screen` (may be null) the current one; the previous one is hidden when shown and
    // deleted.
    static void install(WaitScreen* screen);

protected:
    // Whether the overlay's widgets are on a page now.
    virtual bool isShown() const = 0;
    // Takes the widgets off their page and gives the two pictures back (nothing when not
    // shown).
    virtual void takeOff() = 0;

    // The shared steps of show and hide for a backdrop and spinner pair.
    static bool showOverlay(JButton& backdrop, JImage& spinner, float alpha);
    static void takeOffOverlay(JButton& backdrop, JImage& spinner);
    // hide(): the widgets off, then this wait screen deleted when it is the current one.
    void hideAndRetire();
};

// The wait screen of a language change (backdrop alpha 0.7).
class ChangeLangWaitScreen : public WaitScreen {
public:
    static constexpr float kBackdropAlpha = 0.7f;

    ChangeLangWaitScreen();
    ~ChangeLangWaitScreen() override;
    void show() override;
    void hide() override;

    JButton& backdrop() { return *backdrop_; }
    JImage& spinner() { return *spinner_; }

protected:
    bool isShown() const override { return shown_; }
    void takeOff() override;

private:
    std::unique_ptr<JButton> backdrop_;
    std::unique_ptr<JImage> spinner_;
    bool shown_ = false;
};

// The wait screen of a cloud save; its backdrop alpha can be set (0.7 at construction).
class CloudSaveWaitScreen : public WaitScreen {
public:
    CloudSaveWaitScreen();
    ~CloudSaveWaitScreen() override;
    void show() override;
    void hide() override;

    float getBackdropAlpha() const { return backdropAlpha_; }
    void setBackdropAlpha(float alpha) { backdropAlpha_ = alpha; }
    JButton& backdrop() { return *backdrop_; }
    JImage& spinner() { return *spinner_; }

protected:
    bool isShown() const override { return shown_; }
    void takeOff() override;

private:
    std::unique_ptr<JButton> backdrop_;
    std::unique_ptr<JImage> spinner_;
    float backdropAlpha_ = 0.7f;
    bool shown_ = false;
};
