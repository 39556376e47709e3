/*
 * Runs the chest's cycle of waiting and appearing from two stored times, and shows the button to
 * match. Each update asks isChestAvailable, which also moves the stored times on, so asking is
 * what starts and ends an appearance. The answer is compared with shown_, and a change posts the
 * show or hide event. While the chest is there, the same stored start gives the countdown text.
 */
#include "shop/ChestButton.h"

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "core/EventDispatcher.h"
#include "game/Commodity.h"
#include "gui/Label.h"
#include "shop/MessageBoxChest.h"
#include "utils/WallClock.h"
#include "utils/XmlUtils.h"

ChestButton::ChestButton() = default;

ChestButton::~ChestButton() = default;

namespace {
bool chestVideoAvailable() {
    Device* device = Device::instance();
    return device && device->hasVideoAvail();
}
}  // namespace

bool ChestButton::isChestAvailable() {
    Config* config = Commodity::config();
    if (!config || !config->getBool("chest_enable")) return false;
    const int64_t now = Commodity::now();
    int64_t lastShown = config->getStamp("chest_last_time_shown");
    const int64_t interval = config->getUInt("chest_shown_time_interval");
    int64_t started = config->getStamp("chest_last_timer_started");
    const int64_t duration = config->getUInt("chest_timer_duration");
    // a clock set back before the stored times: no time has passed, from now on
    if (wallclock::stampNotAfter(lastShown, now) != lastShown) {
        lastShown = now;
        config->setStamp("chest_last_time_shown", now);
    }
    if (wallclock::stampNotAfter(started, now) != started) {
        started = now;
        config->setStamp("chest_last_timer_started", now);
    }
    if (wallclock::secondsSince(lastShown, now) < interval) return false;
    // A start no later than the last end belongs to a finished appearance, so a new one begins
    // now. With an interval of 3600 and a duration of 300, an end stored at 1000 gives a start at
    // 4600; the chest stays through 4899, and the first call from 4900 on stores both times as
    // now, which begins the next wait.
    if (started <= lastShown || wallclock::secondsSince(started, now) > interval) {
        config->setStamp("chest_last_timer_started", now);
        return chestVideoAvailable();
    }
    // Without a video the button stays away, but the appearance keeps running and its time is used
    // up.
    if (wallclock::secondsSince(started, now) < duration) return chestVideoAvailable();
    config->setStamp("chest_last_time_shown", now);
    config->setStamp("chest_last_timer_started", now);
    return false;
}

void ChestButton::prepare() {
    JButton::prepare();
    setVisible(false);
    // Matches the hidden state, so the first update that finds a chest sees a change and posts the
    // event.
    shown_ = false;
    setDelegate(this);
}

void ChestButton::update(double& elapsed) {
    const Watch self = watch();
    JButton::update(elapsed);
    if (!self) return;
    const bool available = isChestAvailable();
    if (available != shown_) {
        setChestShown(available);
        // The posted event runs other code, which may destroy this button; shown_ must not be
        // written then.
        if (!self) return;
    }
    shown_ = available;
    if (!available) return;
    Label* timer = findLabel(this, "timer_text", true);
    Config* config = Commodity::config();
    if (!timer || !config) return;
    const int64_t duration = config->getUInt("chest_timer_duration");
    // isChestAvailable has just stored any new start, so the first countdown already uses it.
    const int64_t left = wallclock::secondsUntil(config->getStamp("chest_last_timer_started") + duration,
                                                 Commodity::now(), duration);
    timer->setText(false, formatDuration(kStandardTimeFormat, left, 0));
}

void ChestButton::setChestShown(bool shown) {
    if (shown) {
        setVisible(true);
        EventDispatcher::instance().post("chest_show", this);
    } else {
        EventDispatcher::instance().post("chest_hide", this);
    }
}

void ChestButton::buttonClicked(JButton* /*button*/) {
    // one box at a time; the chest is taken by the box (with its reward, or turned down), not
    // by the press, so a program stopped while the video runs keeps it
    if (MessageBoxChest::isOpen()) return;
    if (Application* app = Application::instance()) {
        MessageBoxChest* box = new MessageBoxChest();
        app->presentOwnedDialog(box, true, box, 0, std::string(), std::string(), std::string());
    }
}
