/*
 * Runs the options page: pressing a settings button changes a stored value and raises
 * needsRefresh_, and the next update calls refreshControls, which shows and hides the paired
 * buttons. Social check buttons take a longer way: confirmToggle files a pending entry and starts
 * the connection, the answer is posted as kSocialAnswerEvent, and onEvent hands it to
 * answerConnection, which completes the toggle. The landscape class adds the language choice, from
 * the mark through the confirm box to the change itself. Subscriptions made in prepare end in
 * unload, while the one for social answers lasts from constructor to destructor.
 */
#include "screens/LayoutOptions.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "app/Application.h"
#include "app/ChangeWidgetController.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/MusicManager.h"
#include "app/SocialAccount.h"
#include "app/SocialHandler.h"
#include "app/SoundTable.h"
#include "app/WaitScreen.h"
#if defined(QZ_DEVELOPER)
#include "developer/DebugCheats.h"
#endif
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JMessageBox.h"
#include "online/NotificationServicesModule.h"
#include "online/RemoteNotificationManager.h"
#include "online/SocialManager.h"
#include "screens/LayoutLanguage.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

const char* const LayoutOptions::kSocialAnswerEvent = "options_social_answer";

namespace {

// Each name serves both as the name of the check button in the layout and as the network's name
// for SocialManager, so the two must stay equal.
const char* const kSocialNetworks[] = {"facebook", "twitter", "googleplus"};

bool isSocialNetwork(const std::string& name) {
    for (const char* network : kSocialNetworks)
        if (name == network) return true;
    return false;
}

#if defined(QZ_DEVELOPER)
// The confirmation that the developer cheats accept after a code.
const std::vector<int>& optionsCheatConfirmation() {
    static const std::vector<int> values{7, 3, 1, 9};
    return values;
}
#endif

std::string optionsJsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // An escape takes six characters and the closing zero a seventh, so eight are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool beginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// --- LayoutOptions ---------------------------------------------------------------------------

LayoutOptions::LayoutOptions() {
    // connection answers reach the page object that waits for them, shown or not
    EventDispatcher::instance().addListener(kSocialAnswerEvent, this);
}

// unload leaves the constructor's subscription in place, so listening has to end here.
LayoutOptions::~LayoutOptions() { stopListening(); }

// prepare calls this virtually, so a derived page extends the list and needs no subscription code
// of its own. The refresh for "e_change_window_mode" is made in the landscape page's onEvent.
std::vector<std::string> LayoutOptions::preparedEvents() const {
    return {"OPTIONS_UPDATE_CONTROLS", "event_remote_notification_token_changed", "e_change_window_mode"};
}

void LayoutOptions::prepare() {
    // The watch tells after the base call whether this page still exists; members may be touched
    // only if it does.
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    setButtonDelegate(this, true);
    // A code has to be entered within one visit: presses from an earlier one do not count.
    codeSequence_.clear();
    pressCount_ = 0;
    for (const char* network : kSocialNetworks) {
        JCheckButton* check = dynamic_cast<JCheckButton*>(findChild(network, true));
        if (!check) continue;
        check->setCheckDelegate(this);
        bool waiting = false;
        {
            // The lock covers only the map lookup and is released before SocialManager is asked. A
            // button whose connection is still awaited is not switched on here, because its
            // pending completion will settle it.
            ScopedLock guard(lock_);
            waiting = pending_.count(network) != 0;
        }
        if (!waiting && SocialManager::instance().isConnected(network)) check->setToggleState(JCheckButton::kOn);
    }
    needsRefresh_ = true;
    EventDispatcher& bus = EventDispatcher::instance();
    // The page may be prepared again without an unload between. Removing the names recorded last
    // time first keeps one subscription per name; on the first pass the list is empty.
    for (const std::string& name : subscribed_) bus.removeListenerFrom(name, this);
    subscribed_ = preparedEvents();
    for (const std::string& name : subscribed_) bus.addListener(name, this);
}

// Ends the subscriptions recorded by prepare. The dispatcher is asked for only if it still exists,
// as a page can be unloaded late in the shutdown. The social answer is not in the list, so a
// connection started here can still be completed after the page was left.
void LayoutOptions::unload() {
    Layout::unload();
    if (EventDispatcher::exists()) {
        EventDispatcher& bus = EventDispatcher::instance();
        for (const std::string& name : subscribed_) bus.removeListenerFrom(name, this);
    }
    subscribed_.clear();
}

// Several changes between two updates cost a single refresh, since the handlers only raise the
// flag.
void LayoutOptions::update(double& elapsed) {
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self || !needsRefresh_) return;
    refreshControls();
    needsRefresh_ = false;
}

// Without an application or a Config every setting reads as off.
bool LayoutOptions::settingOn(const std::string& key) {
    Application* app = Application::instance();
    return app && app->getConfig() && app->getConfig()->getBool(key);
}

// Returns the new value, so callers can pass it on to the sound table or music manager: a setting
// that is on is stored as "0" and gives false. Without a Config nothing is stored and the result
// is true.
bool LayoutOptions::toggleSetting(const std::string& key) {
    const bool now = !settingOn(key);
    Application* app = Application::instance();
    if (app && app->getConfig()) app->getConfig()->setString(key, now ? "1" : "0");
    return now;
}

// Layouts may omit a control, so a name that is not found is skipped silently.
void LayoutOptions::showControl(const std::string& name, bool visible, bool recursive) {
    if (Widget* control = findChild(name, recursive)) control->setVisible(visible);
}

void LayoutOptions::refreshControls() {
    Device* device = Device::instance();
    const struct {
        const char* on;
        const char* off;
        const char* key;
    } kPairs[] = {
        {"sound_on", "sound_off", "options_sound"},
        {"voice_on", "voice_off", "options_voice"},
        {"music_on", "music_off", "options_music"},
        {"kids_on", "kids_off", "options_kids_safe"},
        {"notifications_on", "notifications_off", "options_notifications"},
    };
    // Both halves are set from one reading, which keeps exactly one of them visible:
    // "options_music" at "1" shows "music_on" and hides "music_off".
    for (const auto& pair : kPairs) {
        const bool on = settingOn(pair.key);
        showControl(pair.on, on);
        showControl(pair.off, !on);
    }
    // without the device's support or the application's account the connection can only
    // fail: the button is hidden unless a login is kept from before
    showControl("facebook",
                (device && device->hasFacebookSupport() && !SocialAccount::setting(SocialAccount::kAppIdKey).empty()) ||
                    SocialManager::instance().isConnected("facebook"),
                false);
    showControl("twitter", device && device->hasTwitterSupport(), false);
    showControl("googleplus", device && device->hasGooglePlusSupport(), false);

    const bool adsOn = settingOn("ad_user_enabled");
    showControl("ads_on", !adsOn);
    showControl("ads_off", adsOn);

    // Without this support neither button is touched, and both keep the visibility they had.
    if (device && device->hasFullscreenSupport()) {
        const bool full = device->isFullscreen();
        showControl("fullscreen_on", full);
        showControl("fullscreen_off", !full);
    }
    const bool inapps = settingOn("steam_inapp_enable");
    showControl("inapps_on", inapps);
    showControl("inapps_off", !inapps);
    const bool vibration = settingOn("options_vibration");
    showControl("vibration_on", vibration);
    showControl("vibration_off", !vibration);

    Application* app = Application::instance();
    // Each step of this chain may yield null; a missing application, module or manager leads to
    // the branch that hides the bonus controls.
    NotificationServicesModule* services = app ? NotificationServicesModule::find(*app) : nullptr;
    RemoteNotificationManager* remote = services ? services->getRemoteNotifications() : nullptr;
    if (device && device->hasRemoteNotifications() && remote) {
        const int state = remote->getState();
        // switched on shows as on while the push token is awaited: a device without a push
        // service never reports one
        showControl("bonus", true);
        showControl("bonus_on", state != 0);
        showControl("bonus_off", state == 0);
        // A token event beginning with "on" set tokenState_ to 2; if the manager's state is
        // nevertheless 0, the switch failed and the player is told. Resetting tokenState_
        // afterwards shows the box once per event and not at each refresh. app cannot be null
        // here, because remote was found through it.
        if (tokenState_ == 2 && state == 0) app->showMessageBox(nullptr, 0, "MESSAGEBOX_FAIL_SET_BONUS", "DISMISS", "");
        tokenState_ = 0;
    } else {
        showControl("bonus", false);
        showControl("bonus_on", false);
        showControl("bonus_off", false);
    }
}

void LayoutOptions::buttonClicked(JButton* button) {
    if (!button) return;
    // The name is copied because a handler below may change the page, after which the button need
    // not exist.
    const std::string name = button->getName();
    Application* app = Application::instance();
    SoundTable* sounds = app ? app->getSoundTable() : nullptr;
    Device* device = Device::instance();

    if (name == "sound_on" || name == "sound_off") {
        // Counts towards the developer code: the number of sound presses since the last music
        // press becomes one of its four numbers.
        ++pressCount_;
        const bool on = toggleSetting("options_sound");
        if (sounds) {
            // The switch is set before the sample is played, so that switching on is heard at
            // once; switching off stays silent.
            sounds->soundsEnabled = on;
            if (on) sounds->play("new_element", SoundTable::SOUNDS);
        }
        needsRefresh_ = true;
    } else if (name == "voice_on" || name == "voice_off") {
        const bool on = toggleSetting("options_voice");
        if (sounds) {
            sounds->voicesEnabled = on;
            if (on) sounds->play("new_element", SoundTable::VOICES);
        }
        needsRefresh_ = true;
    } else if (name == "music_on" || name == "music_off") {
        // Each music press closes one number. Sound pressed twice, then music twice, then sound
        // once, then music twice gives 2, 0, 1, 0. The sequence is emptied at four numbers in
        // every build, so it cannot grow further.
        codeSequence_.push_back(pressCount_);
        pressCount_ = 0;
        if (codeSequence_.size() == 4) {
            const std::vector<int> code = codeSequence_;
            codeSequence_.clear();
#if defined(QZ_DEVELOPER)
            DebugCheats::tryCode(code, optionsCheatConfirmation());
#endif
        }
        const bool on = toggleSetting("options_music");
        if (app && app->getMusicManager()) app->getMusicManager()->setAppEnabled(on);
        needsRefresh_ = true;
    } else if (name == "kids_on" || name == "kids_off") {
        // Nothing is toggled here: the PIN page changes the setting once the digits are accepted.
        if (app) app->changeLayout("PinCode", "crossfade");
    } else if (name == "notifications_on" || name == "notifications_off" || name == "notifications_dummy") {
        toggleSetting("options_notifications");
        needsRefresh_ = true;
    } else if (name.find("fullscreen_") != std::string::npos) {
        if (device && device->hasFullscreenSupport()) device->toggleFullscreen();
        needsRefresh_ = true;
    } else if (name == "vibration_on" || name == "vibration_off") {
        toggleSetting("options_vibration");
        needsRefresh_ = true;
    } else if (beginsWith(name, "bonus_")) {
        // The visible button shows the present state, so a press on "bonus_on" asks for "off" and
        // any other "bonus_" name asks for "on". The second parameter is the event name that
        // onEvent answers with a refresh.
        if (app) app->handleCommand("setup_remote_notifications", {name == "bonus_on" ? "off" : "on", "OPTIONS_UPDATE_CONTROLS"});
    } else if (name == "ads_off" || name == "ads_on") {
        const bool on = toggleSetting("ad_user_enabled");
        const std::string value = on ? "on" : "off";
        // The event receives a pointer to the local string, so value must stay alive until
        // dispatch returns.
        Event event("event_change_options_ads", this, &value);
        EventDispatcher::instance().dispatch(&event);
        needsRefresh_ = true;
    }
}

// Decides a press on a social check button. Switching on has to wait for the network, so the
// completion is kept and called later by answerConnection; switching off logs out and completes
// immediately. Buttons with other names are ignored and their completion is not called.
void LayoutOptions::confirmToggle(JCheckButton* button, const ToggleCompletion& completion) {
    if (!button) return;
    const std::string network = button->getName();
    if (!isSocialNetwork(network)) return;
    // kOffWaiting: the button was off and waits to go on
    if (button->getToggleState() == JCheckButton::kOffWaiting) {
        {
            // The entry must be in the map before connect is called, since the answer may come
            // from another thread before connect returns. A new entry for the same network
            // replaces the old one.
            ScopedLock guard(lock_);
            pending_[network] = Pending{Ref<JCheckButton>(button), completion};
        }
        // The callback captures nothing, least of all the page, so an answer arriving after the
        // page was destroyed touches no dead object. All it knows travels as JSON text in the
        // posted event.
        SocialManager::instance().connect(network, [](const SocialAction& action, int failed, const std::string& status) {
            // any thread: the answer is applied by the main thread's next update
            Application* app = Application::instance();
            if (!app) return;
            app->postForMainThread(kSocialAnswerEvent, "{\"network\":" + optionsJsonQuoted(action.network) +
                                                           ",\"error\":" + (failed ? "true" : "false") +
                                                           ",\"status\":" + optionsJsonQuoted(status) + "}");
        });
        return;
    }
    // The logout gets no callback and its outcome is not awaited; the button goes off even if no
    // handler could be created.
    std::unique_ptr<SocialHandler> handler(Device::createSocialHandler(network));
    if (handler) handler->logout(nullptr);
    completion(true);
    needsRefresh_ = true;
}

bool LayoutOptions::hasPending(const std::string& network) {
    ScopedLock guard(lock_);
    return pending_.count(network) != 0;
}

// Runs on each listening options page, but only the one holding the network's entry completes a
// toggle. A "disconnected" status without an error refuses the toggle too, though the failure box
// opens for errors only.
void LayoutOptions::answerConnection(const std::string& network, bool error, const std::string& status) {
    const bool accepted = !error && status != "disconnected";
    ToggleCompletion completion;
    bool found = false;
    {
        ScopedLock guard(lock_);
        std::map<std::string, Pending>::iterator it = pending_.find(network);
        if (it != pending_.end()) {
            // The completion is copied out and the entry erased under the lock, then called after
            // its release. Called inside, it would hold the lock during foreign code that may come
            // back to hasPending or confirmToggle.
            completion = it->second.completion;
            pending_.erase(it);
            found = true;
        }
    }
    // the completion holds its button by a liveness reference: a button gone meanwhile is
    // left alone
    if (found) completion(accepted);
    if (accepted) needsRefresh_ = true;
    // a failed connection says so while the page is shown: the button going back alone was
    // not seen
    Application* app = Application::instance();
    if (found && error && app && app->getCurrentLayout() == this)
        app->showMessageBox(nullptr, 0, "OPTIONS_CONNECT_FAILED", "DISMISS", std::string());
}

// Returns false on every path, also for events it has handled.
bool LayoutOptions::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == kSocialAnswerEvent) {
        JsonDocument* document = event->json();
        if (!document) return false;
        JsonValue root = document->getRoot();
        // The fallback true makes an answer without a usable "error" member count as failed.
        answerConnection(root.getMember("network").asString(), root.getMember("error").asBoolOr(true),
                         root.getMember("status").asString());
    } else if (name == "OPTIONS_UPDATE_CONTROLS") {
        needsRefresh_ = true;
    } else if (name == "event_remote_notification_token_changed") {
        const std::string* text = event->text();
        const char* ctext = event->cText();
        // The event may carry its text in either form; with neither, the value is empty and gives
        // state 0.
        const std::string value = text ? *text : (ctext ? std::string(ctext) : std::string());
        // 2 stands for a text beginning with "on", 1 for "off", 0 for anything else.
        // refreshControls acts on 2 only.
        tokenState_ = beginsWith(value, "on") ? 2 : (beginsWith(value, "off") ? 1 : 0);
        needsRefresh_ = true;
    }
    return false;
}

// --- LayoutOptionsLandscape ------------------------------------------------------------------

namespace {
const char* const kLanguageContainers[] = {"field", "fieldo", "field_auto"};
}

LayoutOptionsLandscape::LayoutOptionsLandscape() = default;

LayoutOptionsLandscape::~LayoutOptionsLandscape() {
    // Listening ends first, while the landscape members still exist, so no event reaches a
    // half-destroyed page.
    stopListening();
    dropWaitScreen();
}

std::vector<std::string> LayoutOptionsLandscape::preparedEvents() const {
    std::vector<std::string> names = LayoutOptions::preparedEvents();
    names.emplace_back("bonus_animation_done");
    names.emplace_back("event_fullscreen_changed");
    return names;
}

void LayoutOptionsLandscape::prepare() {
    const Watch self = watch();
    // A page prepared again after a language change must not stay covered by the wait screen of
    // that change.
    dropWaitScreen();
    LayoutOptions::prepare();
    if (!self) return;
    for (const char* name : kLanguageContainers)
        if (Widget* container = findChild(name, true)) container->setButtonDelegate(this, false);
    Application* app = Application::instance();
    const std::string setting = app && app->getConfig() ? app->getConfig()->getString("options_language") : std::string();
    // The callback answers whether one of the containers has a button for a code, so languageInUse
    // can take the offered languages into account.
    storedLanguage_ = languageInUse(setting, [this](const std::string& code) {
        const std::string wanted = "language_" + code;
        for (const char* name : kLanguageContainers) {
            Widget* container = findChild(name, true);
            if (!container) continue;
            for (Widget* child : container->children())
                if (dynamic_cast<JButton*>(child) && child->getName() == wanted) return true;
        }
        return false;
    });
    // Chosen and stored codes are equal here, so this marks the button without opening the confirm
    // box.
    selectLanguage(storedLanguage_);
}

void LayoutOptionsLandscape::unload() {
    dropWaitScreen();
    LayoutOptions::unload();
}

void LayoutOptionsLandscape::dropWaitScreen() {
    // The addresses are compared before the pointer is used, because the screen may have been
    // deleted meanwhile.
    if (waitScreen_ && WaitScreen::current() == waitScreen_) waitScreen_->hide();
    waitScreen_ = nullptr;
}

void LayoutOptionsLandscape::buttonClicked(JButton* button) {
    if (!button) return;
    const Watch self = watch();
    // Copied before the base call, which may end the page and its button.
    const std::string name = button->getName();
    LayoutOptions::buttonClicked(button);
    if (!self) return;
    // "language_" has nine characters, so "language_en" yields "en".
    if (beginsWith(name, "language_")) selectLanguage(name.substr(9));
}

// Sets every language button in all containers, so a code present in two of them is marked in
// both, and an unknown code leaves all of them showing "OFF".
void LayoutOptionsLandscape::markLanguage(const std::string& code) {
    const std::string wanted = "language_" + code;
    for (const char* name : kLanguageContainers) {
        Widget* container = findChild(name, true);
        if (!container) continue;
        for (Widget* child : container->children()) {
            if (!dynamic_cast<JButton*>(child)) continue;
            const bool chosen = child->getName() == wanted;
            if (Widget* on = child->findChild("ON", false)) on->setVisible(chosen);
            if (Widget* off = child->findChild("OFF", false)) off->setVisible(!chosen);
        }
    }
}

// The mark moves before the player confirms; a refusal moves it back in dialogClosed. Pressing the
// language in use asks nothing.
void LayoutOptionsLandscape::selectLanguage(const std::string& code) {
    chosenLanguage_ = code;
    markLanguage(code);
    if (storedLanguage_ != chosenLanguage_) {
        if (Application* app = Application::instance())
            app->showMessageBox(this, kLanguageBoxTag, "MESSAGEBOX_LANG_CONFIRM", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    }
}

bool LayoutOptionsLandscape::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "e_change_window_mode" || name == "bonus_animation_done") {
        needsRefresh_ = true;
        return false;
    }
    if (name == "event_fullscreen_changed") {
        std::fputs("EVENT_FULLSCREEN_CHANGED \n", stdout);
        needsRefresh_ = true;
        return false;
    }
    return LayoutOptions::onEvent(event);
}

void LayoutOptionsLandscape::dialogClosed(Dialog* dialog, int value) {
    if (value != kLanguageBoxTag) return;
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box || chosenLanguage_ == storedLanguage_) return;
    if (box->result == JMessageBox::ResultLeft) {
        // the wait screen covers the page while the new texts load and the page fades out
        WaitScreen* waiting = new ChangeLangWaitScreen();
        WaitScreen::install(waiting);
        waitScreen_ = waiting;
        waiting->show();
        // Comes last, after the wait screen is up and remembered, and nothing touches the page
        // after it.
        runLanguageChange(this, chosenLanguage_, LanguageChangeFrom::Options);
    } else if (box->result == JMessageBox::ResultRight) {
        // storedLanguage_ never changed, so it still names the button to mark again.
        markLanguage(storedLanguage_);
    }
}
