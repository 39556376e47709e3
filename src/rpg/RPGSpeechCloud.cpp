#include "rpg/RPGSpeechCloud.h"

#include <tinyxml.h>

#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/Label.h"
#include "rpg/RPGGame.h"
#include "utils/XmlUtils.h"

namespace rpg {

RPGSpeechCloud::~RPGSpeechCloud() { stopListening(); }

void RPGSpeechCloud::loadXml(const std::string& basePath, TiXmlElement* element) {
    SkeletonWidget::loadXml(basePath, element);
    if (element) showTimeMs_ = static_cast<double>(getXmlAttributeFloat(element, "time", 0.0f)) * 1000.0;
}

void RPGSpeechCloud::prepare() {
    const Watch self = watch();
    SkeletonWidget::prepare();
    if (!self) return;
    setVisible(false);
    EventDispatcher::instance().addListener("e_rpg_player_speech", this);
}

void RPGSpeechCloud::deactivate() {
    setVisible(false);
    // leaves the bus, then Widget::deactivate
    SkeletonWidget::deactivate();
}

std::string RPGSpeechCloud::lineFor(const std::string& speaker) {
    std::string prefix;
    // the chest's lines share their prefix with the line of a purse too light to pay
    // (RPGShopItem, the bottle and boss boxes), which a chest that pays must not say
    std::string except;
    if (speaker == "enemy") {
        prefix = "RPG_SPEECH0";
    } else if (speaker == "chest") {
        prefix = "RPG_SPEECH_GOLD";
        except = kTooLittleGold;
    } else if (speaker == "hero") {
        prefix = "RPG_SPEECH_HERO";
    }
    if (prefix.empty()) return std::string();
    if (!Localization::instance()) return prefix;
    return randomLocalizedString(prefix, except);
}

Label* RPGSpeechCloud::text() { return findLabel(this, "text", false); }

bool RPGSpeechCloud::onEvent(Event* event) {
    if (event && event->name() == "e_rpg_player_speech" && RPGGame::instance().live == 1) {
        const std::string* speaker = event->text();
        pending_.push_back(speaker ? *speaker : std::string());
        while (pending_.size() > 1) pending_.pop_front();
        if (phase_ == kHidden) showNext();
        return false;
    }
    return SkeletonWidget::onEvent(event);
}

void RPGSpeechCloud::showNext() {
    if (pending_.empty()) return;
    const std::string speaker = pending_.front();
    pending_.pop_front();
    if (Label* label = text()) {
        label->setText(false, lineFor(speaker));
        label->setVisible(false);
    }
    elapsedMs_ = 0;
    phase_ = kAppearing;
    setVisible(true);
    if (getAnimationState()) playAnimation("appear", false);
}

void RPGSpeechCloud::update(double& elapsed) {
    if (phase_ == kHidden) showNext();
    if (phase_ == kAppearing && !isPlaying()) {
        phase_ = kShowing;
        if (Label* label = text()) label->setVisible(true);
    }
    if (phase_ == kShowing) {
        elapsedMs_ += elapsed;
        if (elapsedMs_ >= showTimeMs_) {
            if (Label* label = text()) label->setVisible(false);
            playAnimation("disappear", false);
            phase_ = kDisappearing;
            elapsedMs_ = 0;
        }
    }
    if (phase_ == kDisappearing && !isPlaying()) {
        phase_ = kHidden;
        setVisible(false);
    }
    SkeletonWidget::update(elapsed);
}

}  // namespace rpg
