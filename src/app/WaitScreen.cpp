/*
 * Puts a backdrop and a spinner over the current page and takes them off again, for wait screens
 * of which one at most is current. Both concrete classes pass their own widgets to the shared
 * static steps and keep shown_ in line with the result. The current screen is deleted by install()
 * or hide(), so a pointer to it must not be used after either.
 */
#include "app/WaitScreen.h"

#include "app/Application.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/Layout.h"

const char* const WaitScreen::kBackdropImage = "message_box/semiblack.png";
const char* const WaitScreen::kSpinnerImage = "interface/waiting.png";

namespace {
WaitScreen* gCurrentWaitScreen = nullptr;
}

WaitScreen* WaitScreen::current() { return gCurrentWaitScreen; }

void WaitScreen::install(WaitScreen* screen) {
    WaitScreen* previous = gCurrentWaitScreen;
    // Installing the current screen again must not delete it.
    if (previous == screen) return;
    // The pointer moves on before the delete, so the old screen's destructor no longer finds
    // itself current and leaves the new pointer alone.
    gCurrentWaitScreen = screen;
    if (previous) {
        previous->takeOff();
        delete previous;
    }
}

bool WaitScreen::showOverlay(JButton& backdrop, JImage& spinner, float alpha) {
    Application* app = Application::instance();
    if (!app) return false;
    Layout* page = app->getCurrentLayout();
    ImageManager* images = app->getImageManager();
    // Nothing has been touched up to here, so a false result needs no undoing.
    if (!page || !images) return false;

    backdrop.setImage(images->getImage(kBackdropImage));
    spinner.setImage(images->getImage(kSpinnerImage));

    const ScreenScale& scale = ScreenScale::instance();
    const ofRectangle window(0, 0, static_cast<float>(scale.windowWidth), static_cast<float>(scale.windowHeight));
    backdrop.setFrame(scale.toLogicalRect(window));
    backdrop.setAlpha(alpha);
    page->addChild(&backdrop, kOverlayZ, true);

    // The frame must have the picture's size before it is centred: 64 wide on a logical width of
    // 1024 gives x = 480.
    spinner.fitToImage(true);
    const ofRectangle frame = spinner.getFrame();
    spinner.setPosition((static_cast<float>(scale.logicalWidth) - frame.width) / 2,
                        (static_cast<float>(scale.logicalHeight) - frame.height) / 2);
    page->addChild(&spinner, kOverlayZ, true);
    return true;
}

void WaitScreen::takeOffOverlay(JButton& backdrop, JImage& spinner) {
    ImageManager* images = Application::instance() ? Application::instance()->getImageManager() : nullptr;
    // The widget's picture marks whether one is still held, so a second call does not release it
    // twice.
    if (backdrop.getImage()) {
        if (images) images->releaseImage(kBackdropImage);
        backdrop.clearImage();
    }
    if (spinner.getImage()) {
        if (images) images->releaseImage(kSpinnerImage);
        spinner.clearImage();
    }
    backdrop.detachFromParent();
    spinner.detachFromParent();
}

// May end in delete this, so a caller must not touch the object afterwards; both hide() methods do
// nothing else.
void WaitScreen::hideAndRetire() {
    takeOff();
    if (gCurrentWaitScreen == this) {
        gCurrentWaitScreen = nullptr;
        delete this;
    }
}

// --- ChangeLangWaitScreen ----------------------------------------------------------------

ChangeLangWaitScreen::ChangeLangWaitScreen()
    : backdrop_(new JButton("wait_backdrop")), spinner_(new JImage()) {
    spinner_->setName("wait_spinner");
}

ChangeLangWaitScreen::~ChangeLangWaitScreen() {
    // The widgets leave the page before the unique_ptr members free them.
    takeOff();
    if (gCurrentWaitScreen == this) gCurrentWaitScreen = nullptr;
}

void ChangeLangWaitScreen::show() {
    if (shown_) return;
    // A failed attempt leaves shown_ false, so a later show() tries again.
    shown_ = showOverlay(*backdrop_, *spinner_, kBackdropAlpha);
}

void ChangeLangWaitScreen::hide() { hideAndRetire(); }

void ChangeLangWaitScreen::takeOff() {
    takeOffOverlay(*backdrop_, *spinner_);
    shown_ = false;
}

// --- CloudSaveWaitScreen -----------------------------------------------------------------

CloudSaveWaitScreen::CloudSaveWaitScreen()
    : backdrop_(new JButton("wait_backdrop")), spinner_(new JImage()) {
    spinner_->setName("wait_spinner");
}

CloudSaveWaitScreen::~CloudSaveWaitScreen() {
    takeOff();
    if (gCurrentWaitScreen == this) gCurrentWaitScreen = nullptr;
}

void CloudSaveWaitScreen::show() {
    if (shown_) return;
    // The alpha is read here, so setBackdropAlpha() has no effect on an overlay already shown.
    shown_ = showOverlay(*backdrop_, *spinner_, backdropAlpha_);
}

void CloudSaveWaitScreen::hide() { hideAndRetire(); }

void CloudSaveWaitScreen::takeOff() {
    takeOffOverlay(*backdrop_, *spinner_);
    shown_ = false;
}
