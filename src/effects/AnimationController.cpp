#include "effects/AnimationController.h"

#include <tinyxml.h>

#include "effects/ActionGroup.h"
#include "effects/EffectorWidget.h"
#include "gui/Event.h"
#include "gui/EventDispatcher.h"
#include "gui/JEvent.h"
#include "gui/WidgetXmlSymbolResolver.h"
#include "utils/ConditionExpression.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

AnimationController::AnimationController() = default;

AnimationController::AnimationController(const std::string& name) : Widget(name) {}

AnimationController::~AnimationController() {
    delete action;
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
}

void AnimationController::setAction(EffectorWidget* root) {
    if (root == action) return;
    delete action;
    action = root;
}

void AnimationController::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    handlerName = getXmlAttribute(element, "handler", "");
    autoPlay = getXmlAttributeInt(element, "autoPlay", 1) != 0;
    enabled = getXmlAttributeInt(element, "enabled", 1) != 0;
    startIf = getXmlAttribute(element, "start_if", "");
    splitString(events, getXmlAttribute(element, "events", ""), ",", true);
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (EffectorWidget* root = createActionFromXml(child)) {
            setAction(root);
            break;
        }
    }
}

void AnimationController::play(bool force) {
    if (action && (force || state == Stopped)) action->reset();
    if (!startIf.empty()) {
        WidgetXmlSymbolResolver resolver(this);
        if (!evaluateCondition(startIf, &resolver)) return;
    }
    state = Playing;
}

void AnimationController::stop() {
    if (action) action->reset();
    state = Stopped;
}

bool AnimationController::runCommand(const std::string& name, bool force) {
    if (name == "play") {
        play(force);
    } else if (name == "stop") {
        stop();
    } else if (name == "pause") {
        state = Paused;
    } else {
        return false;
    }
    return true;
}

bool AnimationController::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    const bool force = !params.empty() && params[0] == "force";
    return runCommand(name, force);
}

bool AnimationController::onEvent(Event* event) {
    if (!enabled || !event) return false;
    if (JEvent* jevent = dynamic_cast<JEvent*>(event)) {
        JsonDocument* document = jevent->document();
        if (!document) return false;
        const std::string name = document->getMember("cmd").asString();
        const bool force = document->getMember("force").asBoolOr(false);
        runCommand(name, force);
        return false;
    }
    std::string command = "play";
    std::vector<std::string> params;
    if (event->data()) params = *static_cast<const std::vector<std::string>*>(event->data());
    if (!params.empty() && !params.front().empty()) {
        command = params.front();
        params.erase(params.begin());
    }
    handleCommand(command, params);
    return false;
}

void AnimationController::update(double& delta) {
    if (!action || state != Playing) return;
    action->update(delta);
    if (action->isFinished()) state = Stopped;
}

void AnimationController::prepare() {
    Widget::prepare();
    if (!handlerName.empty()) CommandHandler::registerHandler(handlerName, this);
    if (action) action->bind(this, getParent());
    if (autoPlay) play(true);
    if (!events.empty()) {
        EventDispatcher& bus = EventDispatcher::instance();
        for (const std::string& name : events) bus.addListener(name, this);
    }
}

void AnimationController::deactivate() {
    if (!handlerName.empty()) CommandHandler::unregister(handlerName, this);
    if (!events.empty() && EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    Widget::deactivate();
}

void AnimationController::unload() {
    Widget::unload();
    if (resetOnUnload) {
        if (action) action->reset();
        state = Stopped;
    }
}
