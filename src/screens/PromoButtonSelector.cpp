/*
 * Rotates promotion buttons inside one selector. Loading gathers the button children as hidden
 * candidates; chooseButton then filters them, draws one by weight and becomes its delegate. A
 * click comes back through buttonClicked, which stores the end of the button's absence in the
 * configuration, reports the click and passes it to the outer delegate. The click itself draws no
 * replacement: the stored time takes effect at the next chooseButton call.
 */
#include "screens/PromoButtonSelector.h"

#include <cstdlib>

#include "app/Application.h"
#include "app/Config.h"
#include "core/EventDispatcher.h"
#include "base/Random.h"
#include "utils/WallClock.h"

namespace {

Config* promoConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

// The seconds a pressed button stays hidden: its own timeout, else the common one.
int64_t promoTimeout(Config& config, const std::string& name) {
    // If both settings are 0 the end time equals the moment of the click, and the button stays
    // eligible.
    uint32_t timeout = config.getUInt("promo_universe_button_timeout_" + name);
    if (timeout == 0) timeout = config.getUInt("promo_universe_button_timeout");
    return timeout;
}

int64_t promoNow() {
    Application* app = Application::instance();
    return app ? app->currentSeconds() : 0;
}

// Longest weight one candidate may have, so a bad value cannot flood the draw list.
constexpr long kMaxPromoWeight = 1000;

}  // namespace

PromoButtonSelector::PromoButtonSelector() = default;

PromoButtonSelector::~PromoButtonSelector() = default;

void PromoButtonSelector::loadXml(const std::string& basePath, TiXmlElement* element) {
    JButton::loadXml(basePath, element);
    // Candidates are gathered on the first load alone; a second pass would list the same buttons
    // again and double their weight.
    if (collected_) return;
    collected_ = true;
    for (Widget* child : children_) {
        JButton* button = dynamic_cast<JButton*>(child);
        if (!button) continue;
        candidates_.push_back(button);
        button->setVisible(false);
    }
}

bool PromoButtonSelector::chooseButton() {
    // Hidden and released before the draw, so an empty draw leaves nothing shown. After that the
    // pointer serves for comparison and is not followed.
    JButton* previous = current_.get();
    if (previous) {
        previous->setVisible(false);
        current_ = Ref<JButton>();
    }
    Config* config = promoConfig();
    const int64_t now = promoNow();
    std::vector<JButton*> list;
    for (JButton* candidate : candidates_) {
        // a candidate that left the selector is no longer offered
        bool present = false;
        for (Widget* child : children_) present = present || child == candidate;
        // Presence is tested first: candidates_ holds plain pointers, and one that is no longer a
        // child must not be followed.
        if (!present || !candidate->evaluateShowIf()) continue;
        const std::string& name = candidate->getName();
        int64_t until = config ? config->getStamp("promo_universe_end_time_" + name) : 0;
        // a clock set back after the press: at most one timeout from now
        if (config && until > now) {
            const int64_t bounded = wallclock::deadlineWithin(until, now, promoTimeout(*config, name));
            // Written back so the shortened wait really runs out. With a timeout of 3600, now 1000
            // and a stored end of 9000, the end becomes 4600; if it were not stored, a call at
            // 2000 would push it to 5600.
            if (bounded != until) config->setStamp("promo_universe_end_time_" + name, bounded);
            until = bounded;
        }
        // The end second itself already counts as free.
        if (now < until) continue;
        // Text that is no number gives 0, and 0 or less adds no entry, so such a candidate is not
        // drawn.
        long weight = std::strtol(candidate->getOr("chance", "1").c_str(), nullptr, 10);
        if (weight > kMaxPromoWeight) weight = kMaxPromoWeight;
        // One list entry per unit of weight: chances 3 and 1 give four entries, and the first
        // button is drawn three times out of four.
        for (long i = 0; i < weight; ++i) list.push_back(candidate);
    }
    if (list.empty()) return false;
    JButton* drawn = list[static_cast<std::size_t>(qzRand()) % list.size()];
    bool another = false;
    // Without an entry other than the previous button the redraw below would not end; in that case
    // the same button is shown again.
    for (JButton* entry : list) another = another || entry != previous;
    while (drawn == previous && another) drawn = list[static_cast<std::size_t>(qzRand()) % list.size()];
    current_ = drawn;
    drawn->setVisible(true);
    drawn->setDelegate(this);
    return true;
}

void PromoButtonSelector::buttonClicked(JButton* button) {
    if (!button) return;
    // Copied, because the name is still needed while the posted event's listeners run.
    const std::string name = button->getName();
    if (Config* config = promoConfig()) {
        // whole seconds: an end past 2^32 s does not wrap to a time long gone
        config->setStamp("promo_universe_end_time_" + name, promoNow() + promoTimeout(*config, name));
    }
    const Watch self = watch();
    static const char kStatName[] = "STAT_PROMO_UNIVERSE_BUTTON_CLICK";
    EventDispatcher::instance().post("event_common_send_stat_cstring",
                                     const_cast<void*>(static_cast<const void*>(kStatName)), name.c_str());
    // A listener may have deleted the selector, and outerDelegate_ with it.
    if (!self) return;
    if (outerDelegate_) outerDelegate_->buttonClicked(button);
}
