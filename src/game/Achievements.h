#pragma once
// Achievements: named goals with points and a picture, earned by discoveries, completed games,
// chains of discoveries, mini-game progress and a few outside actions.
//
// The manager reads the definitions ("achievements.xml" of the resource folder) and keeps each
// achievement's earned state in "achievements_save.xml" of the writable folder (written
// through the device, which replaces the file atomically and keeps it Base64-encoded). It
// listens to game events, runs the title's rules (the checker created by the class-factory
// name "achievements_checker"), announces every earning on the bus ("event_achievement", data
// the Achievement as an event record) and adds a notification that opens the achievements
// page. An achievement may be earned with a delay in seconds, counted down by a timer every
// 5 seconds.
//
// A state file that exists but cannot be read is kept aside before anything is written over
// it; when no copy can be made the state is not saved.
//
// Main thread (construction may run on the loading thread before the frames start).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/IReload.h"
#include "core/EventListener.h"
#include "core/FactoryObject.h"
#include "core/TimerListener.h"

class SchedulerTime;

class Achievement {
public:
    virtual ~Achievement() = default;

    bool done = false;               // earned
    bool animationComplete = false;  // its earning has been announced to the player
    int32_t points = 0;
    std::string name;                // title shown, and the message of its notification
    std::string desc;
    std::string openfeintid;         // identifier and lookup key
    std::string image;
    int32_t delay = 0;               // seconds until it is earned; 0 when none runs
};

class AchievementsMng;

// A title's rules: which achievements a checked text and the opened elements earn.
class IAchievementsChecker : public im::FactoryObject {
public:
    ~IAchievementsChecker() override = default;
    virtual void check(AchievementsMng& manager, const std::string& text, const std::set<std::string>& openedElements,
                       const std::set<std::string>& openedGroups) = 0;
};

class AchievementsMng : public EventListener, public TimerListener, public IReload {
public:
    static constexpr const char* kDefinitionsFile = "achievements.xml";
    static constexpr const char* kStateFile = "achievements_save.xml";
    static constexpr float kTimerSeconds = 5.0f;

    using AchievementMap = std::map<std::string, std::unique_ptr<Achievement>>;

    // Reads the definitions and the state, announces them, subscribes and starts the timer on
    // the scheduler (the published application's when none is given).
    explicit AchievementsMng(SchedulerTime* scheduler = nullptr);
    ~AchievementsMng() override;
    AchievementsMng(const AchievementsMng&) = delete;
    AchievementsMng& operator=(const AchievementsMng&) = delete;

    // The application publishes its manager; null while none is.
    static AchievementsMng* instance();
    static void setInstance(AchievementsMng* manager);

    Achievement* find(const std::string& id) const;
    const AchievementMap& getAchievements() const { return achievements_; }
    // Earns the achievement now (delay 0) or after delay seconds; nothing for an unknown or
    // already earned one.
    void unlock(const std::string& id, int32_t delay);
    void resetAll();
    // Posts "event_achievement" for every earned achievement, in key order.
    void announceDone();
    bool saveState();
    void loadState();
    void loadDefinitions();
    // Runs the title's checker over the current game's opened elements, then saves.
    void runChecker(const std::string& text);

    // IReload: definitions and state read again, everything announced.
    void reload() override;
    bool onEvent(Event* event) override;
    // Counts the delays down by the elapsed time (ms) and earns those that ran out.
    void onTimer(double& elapsed) override;

private:
    void announceAll();
    void notify(const Achievement& achievement);

    AchievementMap achievements_;
    SchedulerTime* scheduler_ = nullptr;  // not owned
    bool saveBlocked_ = false;           // an unreadable state file could not be kept aside
};
