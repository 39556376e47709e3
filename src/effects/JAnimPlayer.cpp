/*
 * Loads named animations from XML, binds their targets to widgets and drives one of them from the
 * frame update. Activation binds every animation before it starts the automatic one, and an event
 * can switch to another later. The map owns the animations and nothing here erases from it, so the
 * bare pointer to the current one stays valid as long as the player lives.
 */
#include "effects/JAnimPlayer.h"

#include <tinyxml.h>

#include "gui/GuiServices.h"
#include "effects/JAniFrame.h"
#include "effects/JAnim.h"
#include "effects/JTarget.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/Layout.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonValue.h"

JAnimPlayer::JAnimPlayer() = default;

JAnimPlayer::~JAnimPlayer() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
}

void JAnimPlayer::registerClasses() {
    IM_REGISTER_CLASS("AnimPlayer", JAnimPlayer);
    IM_REGISTER_CLASS("Anim", JAnim);
    IM_REGISTER_CLASS("Target", JTarget);
    IM_REGISTER_CLASS("ColorFrame", JColorFrame);
    IM_REGISTER_CLASS("PositionFrame", JPositionFrame);
    IM_REGISTER_CLASS("ScaleFrame", JScaleFrame);
    IM_REGISTER_CLASS("RotateFrame", JRotateFrame);
    IM_REGISTER_CLASS("EventFrame", JEventFrame);
    IM_REGISTER_CLASS("VisibleFrame", JVisibleFrame);
    IM_REGISTER_CLASS("SkeletonFrame", JSkeletonFrame);
}

void JAnimPlayer::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    autoName_ = getXmlAttribute(element, "auto", "");
    loop_ = getXmlAttributeInt(element, "loop", 0) != 0;
    eventName_ = getXmlAttribute(element, "event", "");
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* tag = child->Value();
        JAnim* anim = im::FactoryObject::create<JAnim>(tag ? tag : "");
        if (!anim) continue;
        anim->load(child);
        addAnim(anim);
    }
}

bool JAnimPlayer::addAnim(JAnim* anim) {
    if (!anim) return false;
    // Ownership is taken before the name test, so the early return for a duplicate deletes the
    // animation.
    std::unique_ptr<JAnim> owned(anim);
    if (anims_.count(anim->getName())) return false;
    anims_.emplace(anim->getName(), std::move(owned));
    return true;
}

JAnim* JAnimPlayer::findAnim(const std::string& name) const {
    auto it = anims_.find(name);
    return it == anims_.end() ? nullptr : it->second.get();
}

Widget* JAnimPlayer::bindingRoot() {
    if (Layout* page = GuiServices::get().currentLayout()) return page;
    return getRoot();
}

void JAnimPlayer::activate() {
    Widget::activate();
    Widget* root = bindingRoot();
    // Binding comes before play, so the first frame applied already has its widget. It is repeated
    // on each activation because the page shown may be another one by then.
    for (auto& entry : anims_) entry.second->bind(root);
    if (!autoName_.empty()) play(autoName_);
    if (!eventName_.empty()) EventDispatcher::instance().addListener(eventName_, this);
}

void JAnimPlayer::unload() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    Widget::unload();
}

void JAnimPlayer::play(const std::string& name) {
    // An unknown name clears the current animation too, so update then drives nothing.
    current_ = findAnim(name);
    if (current_) current_->restart();
}

void JAnimPlayer::update(double& elapsed) {
    Widget::update(elapsed);
    if (!current_) return;
    current_->setLoop(loop_);
    // Must stay the last statement: an event frame may delete the player during this call, and no
    // member may be touched afterwards.
    current_->update(elapsed);
}

bool JAnimPlayer::onEvent(Event* event) {
    if (!event || eventName_.empty() || event->name() != eventName_) return false;
    // only JSON payloads select an animation; other kinds are not ours
    JEvent* json = dynamic_cast<JEvent*>(event);
    JsonDocument* document = json ? json->document() : nullptr;
    if (!document) return false;
    const std::string name = document->getMember("name").asString();
    const JsonValue flag = document->getMember("loop");
    // Only a JSON boolean counts. A payload without "loop", or with the number 1, turns looping
    // off even when the XML attribute had set it.
    loop_ = flag.getType() == JSON_BOOL && flag.asBool();
    play(name);
    return false;
}
