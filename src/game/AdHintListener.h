#pragma once
// Ad hints: a used-up hint may be granted for watching an ad. Per hint name ("hint1" ...) the
// listener keeps how many ad hints wait, how many may wait at most and how fast one comes
// back; the configuration value "ad_hints_config" (JSON) says which hints ads may grant. No ad
// hint is offered for "ad_hint_inapp_inactive_interval" seconds after a purchase
// ("last_inapp_time", stamped here on "event_inapp_buy").
//
// When an ad provider reports a watched ad ("event_ad_hint_return" with the hint name), the
// hint is granted: without a delegate the landscape play screen spends it
// ("event_artifact_use_hint"); with one (the portrait play screen) one free hint is added and
// handed to the delegate.
//
// One instance per process, made on first use and kept until the process ends. Main thread.
#include <cstdint>
#include <map>
#include <string>

#include "core/EventListener.h"

class HintDialogDelegate;

struct AdHintSettings {
    bool enabled = false;
    uint32_t max_quantity = 0;   // most ad hints that can be waiting
    uint32_t quantity = 0;       // ad hints available now
    uint32_t resp_rate = 0;      // one comes back per this many seconds since the last use
    int64_t last_use_time = 0;  // seconds since 1970 (64 bits: it goes on past 2106)
};

class AdHintListener : public EventListener {
public:
    static AdHintListener& instance();

    ~AdHintListener() override;
    AdHintListener(const AdHintListener&) = delete;
    AdHintListener& operator=(const AdHintListener&) = delete;

    // Reads "ad_hints_config" over the records (members absent from it keep their values).
    void loadSettings();
    // Refills the record by the time passed, then: enabled, one waiting and no purchase
    // within the inactive interval. False for a name without a record.
    bool isAdHintAvailable(const std::string& name);
    // One waiting ad hint taken (none below 0); the refill restarts from now.
    void useAdHint(const std::string& name);
    bool onEvent(Event* event) override;

    // The record of a name (made with every field 0 on first access).
    AdHintSettings& settings(const std::string& name) { return records_[name]; }
    bool hasSettings(const std::string& name) const { return records_.count(name) != 0; }
    void clearSettings() { records_.clear(); }

    HintDialogDelegate* delegate = nullptr;  // not owned

private:
    AdHintListener();
    std::map<std::string, AdHintSettings> records_;
};
