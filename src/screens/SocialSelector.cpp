/*
 * Keeps network toggles in step with their handlers' connection, lays them out in a row and
 * reports the chosen networks. The row and the answers use the list built by the selector's
 * prepare, so a check shown later is missing until the next prepare.
 */
#include "screens/SocialSelector.h"

#include <memory>

#include "app/Device.h"
#include "app/SocialHandler.h"
#include "tinyxml.h"

void SocialCheck::loadXml(const std::string& basePath, TiXmlElement* element) {
    JButton::loadXml(basePath, element);
    if (!element) return;
    if (const char* id = element->Attribute("social_id")) socialId_ = id;
}

void SocialCheck::prepare() {
    const Watch self = watch();
    JButton::prepare();
    // The base call may destroy this widget; the watch tells whether members may still be touched.
    if (!self) return;
    std::unique_ptr<SocialHandler> handler(Device::createSocialHandler(socialId_));
    setOn(handler && handler->isConnected());
}

bool SocialCheck::touchDown(const ofPoint& point) {
    const Watch self = watch();
    if (!JButton::touchDown(point)) return false;
    // The touch was accepted, even if handling it destroyed the button.
    if (!self) return true;
    setOn(!isOn());
    return true;
}

void SocialSelector::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    checks_.clear();
    float sum = 0;
    for (Widget* child : children()) {
        auto* check = dynamic_cast<SocialCheck*>(child);
        if (!check || !check->isVisible()) continue;
        checks_.emplace_back(check);
        sum += check->getFrame().width;
    }
    // With width 300 and checks 80 and 100 wide, x starts at 60 and the second check lands at 140.
    float x = (getFrame().width - sum) * 0.5f;
    for (const Ref<SocialCheck>& ref : checks_) {
        SocialCheck* check = ref.get();
        if (!check) continue;
        check->setPosition(x, check->getFrame().y);
        x += check->getFrame().width;
    }
}

std::vector<SocialCheck*> SocialSelector::getChecks() const {
    std::vector<SocialCheck*> out;
    for (const Ref<SocialCheck>& ref : checks_)
        if (SocialCheck* check = ref.get()) out.push_back(check);
    return out;
}

std::vector<std::string> SocialSelector::collectChecked() const {
    std::vector<std::string> out;
    for (SocialCheck* check : getChecks())
        if (check->isOn()) out.push_back(check->getSocialId());
    return out;
}
