/*
 * Runs a two-state timer that shows and hides a promotion button by posting events. One clock,
 * elapsed_, is compared with the wait time while hidden and with the show time while shown, and
 * both switches set it back to zero and draw the next random time. Posting or a base call may end
 * the widget, so a watch is checked before members are used again. A second widget applies the
 * same discovery threshold to its own content.
 */
#include "screens/TesselUniverseWidget.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/GameServices.h"
#include "core/EventDispatcher.h"
#include "ofUtils.h"
#include "screens/PromoButtonSelector.h"

namespace {

Config* universeConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

// A whole number and nothing else ("1x" is not one).
bool universeWholeNumber(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would make a good number
    // fail.
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && end != text.c_str();
}

std::size_t universeThreshold() {
    Config* config = universeConfig();
    // The 20 applies only when there is no configuration at all.
    return config ? config->getUInt("social_net_universe_show_with") : 20;
}

void postPlay(const char* name, void* sender) {
    const std::vector<std::string> play{"play"};
    EventDispatcher::instance().post(name, sender, &play);
}

}  // namespace

std::size_t discoveredElementCount() {
    Application* app = Application::instance();
    GameServices* services = app ? app->getGameServices() : nullptr;
    return services ? services->discoveredElementCount() : 0;
}

TesselUniverseWidget::TesselUniverseWidget() = default;

TesselUniverseWidget::~TesselUniverseWidget() = default;

double TesselUniverseWidget::randomWaitTime() {
    Config* config = universeConfig();
    if (config && config->hasKey("promo_universe_timeout")) {
        const std::pair<int32_t, int32_t> range = config->getIntPair("promo_universe_timeout");
        // The pair is in seconds and the result in milliseconds: 30 and 60 give something from
        // 30000 to 60000.
        return static_cast<double>(ofRandom(static_cast<float>(range.first), static_cast<float>(range.second))) * 1000;
    }
    return static_cast<double>(ofRandom(60, 120)) * 1000;
}

double TesselUniverseWidget::randomShowTime() {
    Config* config = universeConfig();
    if (config && config->hasKey("promo_universe_showtime")) {
        const std::pair<int32_t, int32_t> range = config->getIntPair("promo_universe_showtime");
        return static_cast<double>(ofRandom(static_cast<float>(range.first), static_cast<float>(range.second))) * 1000;
    }
    // Without the setting the show time is a fixed ten seconds, not a random one.
    return 10000;
}

void TesselUniverseWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    Widget* universe = findChild("universe", true);
    if (PromoButtonSelector* selector = dynamic_cast<PromoButtonSelector*>(universe)) {
        selector->setOuterDelegate(this);
    } else if (JButton* button = dynamic_cast<JButton*>(universe)) {
        button->setDelegate(this);
    }
    waitTime_ = randomWaitTime();
    shown_ = false;
}

void TesselUniverseWidget::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    // A single NaN would stay in the clock for good and make both comparisons below false, so the
    // button would never change state again.
    elapsed_ += std::isfinite(elapsed) ? elapsed : 0;
    if (shown_ && elapsed_ >= showTime_) {
        hideUniverse();
    } else if (!shown_ && elapsed_ >= waitTime_) {
        tryShow();
    }
}

void TesselUniverseWidget::tryShow() {
    Config* config = universeConfig();
    long promo = 0;
    // Leaving here or at a later test resets nothing, so the wait stays expired and update tries
    // again on each call until all conditions hold.
    if (!config || !universeWholeNumber(config->getString("social_net_show_self_promo"), promo) || promo == 0) return;
    if (discoveredElementCount() < universeThreshold()) return;
    if (!config->getBool("options_notifications")) return;
    const Watch self = watch();
    if (PromoButtonSelector* selector = dynamic_cast<PromoButtonSelector*>(findChild("universe", true)))
        if (!selector->chooseButton()) return;
    if (!self) return;
    showUniverse();
}

void TesselUniverseWidget::showUniverse() {
    const Watch self = watch();
    postPlay("help_hide", this);
    if (!self) return;
    postPlay("universe_show", this);
    if (!self) return;
    // The state changes only after both events are out, so a widget that ended during either is
    // not written to.
    elapsed_ = 0;
    showTime_ = randomShowTime();
    shown_ = true;
}

void TesselUniverseWidget::hideUniverse() {
    const Watch self = watch();
    postPlay("help_show", this);
    if (!self) return;
    postPlay("universe_hide", this);
    if (!self) return;
    elapsed_ = 0;
    waitTime_ = randomWaitTime();
    shown_ = false;
}

// A click takes the same way as a run-out show time, so it also starts a new random wait.
void TesselUniverseWidget::buttonClicked(JButton*) { hideUniverse(); }

void TesselUniverseController::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // The count is compared only here, so elements discovered later take effect at the next
    // prepare. Reaching the threshold exactly is enough.
    setConditionVisible(discoveredElementCount() >= universeThreshold());
}
