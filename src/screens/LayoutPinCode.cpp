/*
 * Lets the player switch the kids mode on by choosing a four-digit PIN twice, and off by entering
 * it once, with element pictures standing for digits. A press goes from buttonClicked to
 * digitPressed, which fills one place, and the fourth digit triggers attemptComplete. That does
 * not change the mode or leave the page itself but starts a timer, which update runs down before
 * it calls setMode or goes back. Until then further digits are ignored.
 */
#include "screens/LayoutPinCode.h"

#include "app/Application.h"
#include "app/Config.h"
#include "app/PinCodeHash.h"
#include "app/SoundTable.h"
#if defined(QZ_DEVELOPER)
#include "developer/DebugCheats.h"
#endif
#include "core/EventDispatcher.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "playfield/ElementImage.h"
#include "playfield/ElementSlot.h"
#include "playfield/ElementWidget.h"

// The index is the digit: "element_3" shows "Fire". The PIN is checked by digits, so reordering
// the list would change which pictures open an existing one.
const char* const LayoutPinCode::kDigitElements[10] = {"Human", "Air",  "Earth", "Fire", "Life",
                                                       "Metal", "Tree", "Water", "Fish", "Book"};

namespace {

const char* const kKidsKey = "options_kids_safe";

Config* pinConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

void playPinSound(const char* name) {
    Application* app = Application::instance();
    SoundTable* sounds = app ? app->getSoundTable() : nullptr;
    if (sounds && sounds->soundsEnabled) sounds->play(name, SoundTable::SOUNDS);
}

void tellGamesKidsMode() {
    Application* app = Application::instance();
    if (!app) return;
    if (GameModule* module = GameModule::find(*app)) module->getGameFlow().applyKidsSafe();
}

}  // namespace

LayoutPinCode::LayoutPinCode() = default;
LayoutPinCode::~LayoutPinCode() = default;

// Opens in kEnter while the kids mode is on, otherwise in kChoose, with digits and timers of an
// earlier visit cleared.
void LayoutPinCode::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    setButtonDelegate(this, false);

    Config* config = pinConfig();
    bool kids = config && config->getBool(kKidsKey);
    if (config) {
        // a PIN kept in the clear (older settings, converted saves, the shipped value)
        pincode::upgradeStoredPin(*config);
        if (kids && !pincode::hasPin(*config)) {
            // no PIN can be entered: the kids mode goes off now rather than at the next start
            config->setBool(kKidsKey, false);
            config->save();
            tellGamesKidsMode();
            // Makes the page open for choosing a new PIN.
            kids = false;
        }
    }
    storedValid_ = false;
    for (int i = 0; i < 4; ++i) stored_[i] = entered_[i] = -1;

    // The page may be prepared repeatedly; without this flag each pass would add another picture
    // to every button.
    if (!buttonsBuilt_) {
        buttonsBuilt_ = true;
        for (int digit = 0; digit < 10; ++digit) {
            JButton* button = dynamic_cast<JButton*>(findChild("element_" + std::to_string(digit), true));
            if (!button) continue;
            ElementImage* picture = new ElementImage(kDigitElements[digit], "digit_picture");
            picture->setOwned(true);
            button->addChild(picture, 0, true);
            const ofRectangle frame = picture->getFrame();
            // a picture without its frame picture has no size: the button keeps its own
            if (frame.width > 0 && frame.height > 0) button->setSize(ofRectangle(0, 0, frame.width, frame.height));
            button->setDelegate(this);
            // digitPressed reads this name back to show the same picture in the place.
            button->set("elementName", kDigitElements[digit]);
        }
    }
    modeTimer_ = 0;
    leaveTimer_ = 0;
    setMode(kids ? kEnter : kChoose);
}

// Starts a fresh attempt: shows the title whose number equals the mode, empties the places and
// accepts digits again.
void LayoutPinCode::setMode(int mode) {
    mode_ = mode;
    for (int i = 0; i < 3; ++i)
        if (Widget* title = findChild("title_" + std::to_string(i), true)) title->setVisible(i == mode);
    for (int i = 0; i < 4; ++i) {
        // Emptying a place may end the page, so each pass checks before going on.
        const Watch self = watch();
        if (ElementSlot* place = dynamic_cast<ElementSlot*>(findChild("place" + std::to_string(i), true)))
            place->setElement(nullptr);
        if (!self) return;
    }
    for (int& digit : entered_) digit = -1;
    nextPlace_ = 3;
}

void LayoutPinCode::update(double& elapsed) {
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self) return;
    // Zero means the timer is not running. With 30 left and 50 elapsed it falls to -20, is set
    // back to zero and the pending mode begins.
    if (modeTimer_ != 0) {
        modeTimer_ -= elapsed;
        if (modeTimer_ <= 0) {
            modeTimer_ = 0;
            setMode(pendingMode_);
            if (!self) return;
        }
    }
    if (leaveTimer_ != 0) {
        leaveTimer_ -= elapsed;
        if (leaveTimer_ <= 0) {
            leaveTimer_ = 0;
            // Leaving is the last step, as the page may not outlive it.
            if (Application* app = Application::instance()) app->changeLayout("back", "");
        }
    }
}

void LayoutPinCode::buttonClicked(JButton* button) {
    if (!button) return;
    const std::string& name = button->getName();
    // Accepts exactly one digit after the eight characters of "element_": "element_7" gives 7,
    // "element_12" is ignored.
    if (name.rfind("element_", 0) != 0) return;
    const std::string rest = name.substr(8);
    if (rest.size() != 1 || rest[0] < '0' || rest[0] > '9') return;
    digitPressed(button, rest[0] - '0');
}

// Places fill from 3 down to 0, so pressing 1, 2, 3, 4 stores 4, 3, 2, 1 in entered_[0] to
// entered_[3]. After the fourth digit nextPlace_ is -1 and stays so until setMode.
void LayoutPinCode::digitPressed(JButton* button, int digit) {
    if (nextPlace_ < 0 || nextPlace_ > 3) return;  // waiting after a complete attempt
    ElementSlot* place = dynamic_cast<ElementSlot*>(findChild("place" + std::to_string(nextPlace_), true));
    if (!place) return;
    const Watch self = watch();
    ElementWidget* picture = new ElementWidget();
    picture->setElementName(button->getOr("elementName", std::string()));
    picture->prepare();
    place->setElement(picture);
    if (!self) return;
    entered_[nextPlace_] = digit;
    --nextPlace_;
    if (nextPlace_ < 0) attemptComplete();
}

// An unset digit (-1) in the first code never matches, not even another -1.
bool LayoutPinCode::sameDigits(const int* a, const int* b, bool bValid) {
    if (!bValid) return false;
    for (int i = 0; i < 4; ++i)
        if (a[i] < 0 || a[i] != b[i]) return false;
    return true;
}

void LayoutPinCode::attemptComplete() {
    Config* config = pinConfig();
    const int pin = pincode::pinValue(entered_);
    if (mode_ == kChoose) {
        // Kept for comparison, because setMode clears entered_ before the second entry.
        for (int i = 0; i < 4; ++i) stored_[i] = entered_[i];
        storedValid_ = true;
        pendingMode_ = kConfirm;
        modeTimer_ = kWaitMs;
    } else if (mode_ == kConfirm) {
        if (sameDigits(entered_, stored_, storedValid_)) {
            if (config) {
                config->setBool(kKidsKey, true);
                pincode::storePin(*config, pin);
            }
            // Set before the event goes out, since a listener may end the page and nothing may be
            // written to it afterwards.
            leaveTimer_ = kWaitMs;
            const Watch self = watch();
            EventDispatcher::instance().post("event_kids_safe_toggle", this, static_cast<int64_t>(1));
            if (!self) return;
            playPinSound("children_mode_on");
            finishSwitch(true);
        } else {
#if defined(QZ_DEVELOPER)
            DebugCheats::tryCode(std::vector<int>(stored_, stored_ + 4), std::vector<int>(entered_, entered_ + 4));
#endif
            // the player hears why the choice starts over
            if (Application* app = Application::instance())
                app->showMessageBox(nullptr, 0, "PINCODE_MISMATCH", "DISMISS", "");
            pendingMode_ = kChoose;
            modeTimer_ = kWaitMs;
            playPinSound("no");
        }
    } else {
        // Without a Config there is nothing to compare with, and the entry counts as wrong.
        if (config && pincode::matches(config->getString(pincode::kConfigKey), pin)) {
            config->setBool(kKidsKey, false);
            leaveTimer_ = kWaitMs;
            const Watch self = watch();
            EventDispatcher::instance().post("event_kids_safe_toggle", this, static_cast<int64_t>(0));
            if (!self) return;
            finishSwitch(false);
        } else {
            if (Application* app = Application::instance())
                app->showMessageBox(nullptr, 0, "PINCODE_WRONG_CODE", "DISMISS", "");
            playPinSound("no");
            pendingMode_ = kEnter;
            modeTimer_ = kWaitMs;
        }
    }
}

// Has running games apply the new mode before "kids_mode_change" is posted, so its listeners find
// them up to date.
void LayoutPinCode::finishSwitch(bool on) {
    (void)on;
    const Watch self = watch();
    tellGamesKidsMode();
    if (!self) return;
    Config* config = pinConfig();
    // The event carries the setting as Config now holds it, 1 or 0, and not the argument.
    const int64_t now = config && config->getBool(kKidsKey) ? 1 : 0;
    EventDispatcher::instance().post("kids_mode_change", this, now);
}
