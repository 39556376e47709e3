#include "rpg/RPGSpeechCloud.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "Spine/AnimationState.h"
#include "Spine/Skeleton.h"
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
    elapsedMs_ = 0;
    phase_ = kAppearing;
    setVisible(true);
    if (spine::AnimationState* state = getAnimationState()) {
        playAnimation("appear", false);
        // posed at the animation's start at once: the first frame drawn is its first pose
        if (spine::Skeleton* skeleton = getSkeleton()) {
            state->apply(*skeleton);
            skeleton->updateWorldTransform();
        }
    }
    // the line comes with the bubble, growing with it (a bubble without a time says nothing)
    if (Label* label = text()) {
        label->setText(false, lineFor(speaker));
        label->setVisible(showTimeMs_ > 0);
    }
    followBubble();
}

float RPGSpeechCloud::bubbleScale() const {
    const spine::Skeleton* skeleton = getSkeleton();
    if (!skeleton) return 1;
    for (const spine::Slot& slot : skeleton->slots()) {
        if (!slot.attachment || slot.bone < 0 || static_cast<size_t>(slot.bone) >= skeleton->bones().size()) continue;
        const spine::Bone& bone = skeleton->bones()[static_cast<size_t>(slot.bone)];
        // the smaller of the bone's two world scales (the bubble grows evenly)
        return std::min(std::hypot(bone.a, bone.c), std::hypot(bone.b, bone.d));
    }
    return 1;
}

void RPGSpeechCloud::followBubble() {
    Label* label = text();
    if (!label) return;
    // about the bubble's own origin (the end of its tail), as the skeleton is drawn
    const ofPoint at = label->getPosition();
    label->transform().setPivot(ofPoint(-at.x, -at.y, 0));
    const float scale = phase_ == kAppearing ? bubbleScale() : 1.0f;
    label->transform().setScale(ofPoint(scale, scale, 1));
}

void RPGSpeechCloud::update(double& elapsed) {
    if (phase_ == kHidden) showNext();
    if (phase_ == kAppearing && !isPlaying()) {
        phase_ = kShowing;
        if (Label* label = text()) label->setVisible(showTimeMs_ > 0);
        followBubble();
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
    const Watch self = watch();
    SkeletonWidget::update(elapsed);
    if (!self) return;
    // the pose of this update
    if (phase_ == kAppearing) followBubble();
}

}  // namespace rpg
