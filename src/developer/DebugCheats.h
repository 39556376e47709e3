#pragma once
// Hidden developer actions reached by entering a four-value access code on the options
// screen or the PIN-code screen. Only developer builds (CMake option QZ_DEVELOPER) hold the
// table; in a release build DebugCheats::tryCode is an empty inline call and no code of the
// table is compiled into the game.
//
// An entered code: fewer than four values give 0; otherwise each of the first four values
// becomes one byte, value + 1, packed as first value (highest byte), fourth, third, second
// (lowest byte). An action runs when the entry's code is not 0, differs from the
// confirmation's code, the confirmation's code is the fixed confirmation code and the table
// holds the entry's code. Nothing is reported either way. Main thread only.
#include <cstdint>
#include <vector>

#if defined(QZ_DEBUG_CHEATS)

#include <functional>
#include <map>

class Application;

class DebugCheats {
public:
    using Action = std::function<void()>;

    // Builds the table of actions working on `app`.
    explicit DebugCheats(Application& app);
    ~DebugCheats();

    // Runs the action of the entry through the published table (nothing without one).
    static void tryCode(const std::vector<int>& entry, const std::vector<int>& confirmation);
    // The same on this table; true when an action ran.
    bool run(const std::vector<int>& entry, const std::vector<int>& confirmation);

    // The table the screens reach; set by the application that owns it.
    static DebugCheats* instance();
    static void setInstance(DebugCheats* table);

    static uint32_t makeCode(const std::vector<int>& values);
    // The access codes (as entered values).
    static const std::vector<int>& confirmationValues();
    enum Cheat { GrantMana, ReloadPromotions, FullscreenPromotion, GameOverScreen, AdvancedConfiguration,
                 AdDebugEvent, DebugMessageBox, ShowBankAction, DemoRemoteNotifications,
                 CheatCount };
    // The payloads DemoRemoteNotifications hands to the application: a reminder, a news item
    // whose button opens a page, and a bonus.
    static const std::vector<const char*>& demoNotificationPayloads();
    static const std::vector<int>& cheatValues(Cheat cheat);

    std::size_t size() const { return actions_.size(); }
    // Ignored for code 0, an empty action or a code already present.
    void add(uint32_t code, Action action);

private:
    Application& app_;
    std::map<uint32_t, Action> actions_;
};

#else

class DebugCheats {
public:
    // Release build: no codes, no actions.
    __attribute__((always_inline)) static inline void tryCode(const std::vector<int>&, const std::vector<int>&) {}
};

#endif
