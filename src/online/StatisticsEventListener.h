#pragma once
// Turns the game's named events into usage statistics. The parts of the game post events on
// the bus; this one process-wide listener holds a table from event name to a handler, and the
// handler builds the statistics name ("STAT_..."), the amount and, for a purchase, the form
// field "ticket", and hands them to the StatisticsManager. It never consumes an event.
//
// Payloads are read by their kind (core/Event.h): a handler reads the kind it expects, and any
// other kind counts as no data (the row then sends the empty amount, or nothing, as its
// comment in the table says). Rows that read the sender (a statistics name as C text, the
// game unlocked for mana, the artifact's name) take no event posted from layout data (a
// JSON event, whose sender is the widget that posted it).
//
// "event_element_reaction_failed" goes to the device's analytics (Device::logEvent), not to
// the statistics sender.
//
// Threads: handlers run on the posting thread; the manager takes its own lock. init runs on
// the loading thread before the events it subscribes to are posted.
#include <map>
#include <string>
#include <vector>

#include "core/EventListener.h"

class Event;
class StatisticsManager;

class IStatisticsEventListener : public EventListener {
public:
    ~IStatisticsEventListener() override = default;
    // A manager that is not null replaces the stored one; without a stored manager nothing
    // else happens. Otherwise the table and the subscriptions are made anew.
    virtual void init(StatisticsManager* manager) = 0;
};

class StatisticsEventListener : public IStatisticsEventListener {
public:
    using Handler = void (*)(Event& event, StatisticsManager& manager);

    // The one listener, made on first use and kept to the end of the process (never
    // destroyed, so an application that goes while the process ends can still release it).
    static StatisticsEventListener& instance();

    void init(StatisticsManager* manager) override;
    // Forgets the manager when it is the stored one (it is being destroyed) and stops
    // listening until the next init with a manager.
    void release(StatisticsManager* manager);
    bool onEvent(Event* event) override;

    StatisticsManager* getManager() const { return manager_; }
    // The event names of the table, in name order (empty before init).
    std::vector<std::string> eventNames() const;

    StatisticsEventListener(const StatisticsEventListener&) = delete;
    StatisticsEventListener& operator=(const StatisticsEventListener&) = delete;

private:
    StatisticsEventListener() = default;
    ~StatisticsEventListener() override;
    void unsubscribe();

    std::map<std::string, Handler> handlers_;
    StatisticsManager* manager_ = nullptr;
};
