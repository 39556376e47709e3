#pragma once
// The options page (class "LayoutOptions") and its landscape form with the language choice
// (class "LayoutOptionsLandscape").
//
// Every on/off setting is a pair of buttons named with the endings "_on" and "_off" (found at
// any depth; a layout may leave any of them out); exactly one of a pair is visible, and
// pressing either toggles the setting in Config. The controls are rebuilt on the update after
// anything changed:
//
//   "sound_on/_off"          "options_sound"          (also the sound table's effects switch)
//   "voice_on/_off"          "options_voice"          (the sound table's voice switch)
//   "music_on/_off"          "options_music"          (the music manager's switch)
//   "kids_on/_off"           "options_kids_safe"      shown only; a press opens "PinCode"
//   "notifications_on/_off"  "options_notifications"  ("notifications_dummy" toggles too)
//   "vibration_on/_off"      "options_vibration"
//   "ads_on/_off"            "ad_user_enabled"        reversed: "ads_off" shows while on;
//                                                     a press posts "event_change_options_ads"
//   "inapps_on/_off"         "steam_inapp_enable"     shown only
//   "fullscreen_on/_off"     the device's window mode (only where it can switch)
//   "bonus", "bonus_on/_off" the remote-notification manager's state (hidden without one):
//                            "on" while the player's choice is on (waiting for a push
//                            token or registered), a press asks to switch
//   check buttons "facebook", "twitter", "googleplus": social connections
//
// Sound-toggle presses counted between four music-toggle presses form a four-number code for
// the developer cheats.
//
// A failed social connection opens the box "OPTIONS_CONNECT_FAILED"; the "facebook" button is
// hidden while the application's account setting is empty and no login is kept.
// A social connection is answered through the page's pending map, guarded by its lock: the
// answer may come on the social request thread, and is handed to the main thread, where the
// page object holding the pending entry answers its check button (also after the page was
// left). The landscape page marks the chosen language in its containers "field", "fieldo" and
// "field_auto" ("language_" + code buttons, each with "ON" and "OFF" children) and asks
// "MESSAGEBOX_LANG_CONFIRM" before it changes the language. It opens with the language in use
// marked (languageInUse of screens/LayoutLanguage.h: the first start's "AUTO" marks the
// language of the texts shown).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gui/DialogDelegate.h"
#include "core/EventListener.h"
#include "gui/JButton.h"
#include "gui/JCheckButton.h"
#include "gui/Layout.h"
#include "core/Lifetime.h"
#include "base/Mutex.h"

class WaitScreen;

class LayoutOptions : public Layout,
                      public JButtonDelegate,
                      public JCheckButtonDelegate,
                      public EventListener {
public:
    // Posted for the main thread with {"network", "error", "status"} when a connection ends.
    static const char* const kSocialAnswerEvent;

    LayoutOptions();
    ~LayoutOptions() override;

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    void buttonClicked(JButton* button) override;
    void confirmToggle(JCheckButton* button, const ToggleCompletion& completion) override;
    bool onEvent(Event* event) override;

    bool needsRefresh() const { return needsRefresh_; }
    void setNeedsRefresh() { needsRefresh_ = true; }
    int getTokenState() const { return tokenState_; }
    int getPressCount() const { return pressCount_; }
    const std::vector<int>& getCodeSequence() const { return codeSequence_; }
    // Whether a check button of the network waits for its connection answer.
    bool hasPending(const std::string& network);

    // The visibility of every control from the settings.
    void refreshControls();

protected:
    // The names this page subscribes to when prepared.
    virtual std::vector<std::string> preparedEvents() const;
    // Answers the pending check button of a network (main thread).
    void answerConnection(const std::string& network, bool error, const std::string& status);
    // Sets a widget's visibility when it exists.
    void showControl(const std::string& name, bool visible, bool recursive = true);
    // A boolean setting's value and its toggle ("0" for a non-zero number, else "1").
    static bool settingOn(const std::string& key);
    static bool toggleSetting(const std::string& key);

    struct Pending {
        Ref<JCheckButton> button;
        ToggleCompletion completion;
    };

    bool needsRefresh_ = false;
    int tokenState_ = 0;
    int pressCount_ = 0;
    std::vector<int> codeSequence_;
    Mutex lock_;
    std::map<std::string, Pending> pending_;  // guarded by lock_
    std::vector<std::string> subscribed_;
};

class LayoutOptionsLandscape : public LayoutOptions, public DialogDelegate {
public:
    static constexpr int kLanguageBoxTag = 1;

    LayoutOptionsLandscape();
    ~LayoutOptionsLandscape() override;

    void prepare() override;
    void unload() override;
    void buttonClicked(JButton* button) override;
    bool onEvent(Event* event) override;
    // The confirm box's answer (tag 1 only).
    void dialogClosed(Dialog* dialog, int value) override;

    // Marks the code in the three containers and asks for a change when it differs from the
    // language in use.
    void selectLanguage(const std::string& code);

    const std::string& getChosenLanguage() const { return chosenLanguage_; }
    const std::string& getStoredLanguage() const { return storedLanguage_; }

protected:
    std::vector<std::string> preparedEvents() const override;

private:
    void markLanguage(const std::string& code);
    // Hides the wait screen of the last language change when it is still the current one.
    void dropWaitScreen();

    std::string chosenLanguage_;
    std::string storedLanguage_;
    WaitScreen* waitScreen_ = nullptr;  // not owned: compared with WaitScreen::current only
};
