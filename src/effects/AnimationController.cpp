/*
 * Plays an owned action tree under the control of commands and events, which both end up in
 * runCommand. update feeds the tree only while the state is Playing. Actions in the tree can call
 * back into this controller, so updating_ marks the tree whose update is running: resets of it are
 * postponed, and deleting it is left to update, even when the controller itself is destroyed
 * meanwhile. prepare binds the tree and registers the handler and listeners; deactivate takes
 * those registrations back.
 */
#include "effects/AnimationController.h"

#include <tinyxml.h>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "effects/ActionGroup.h"
#include "gui/EffectorWidget.h"
#include "gui/WidgetXmlSymbolResolver.h"
#include "utils/ConditionExpression.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

AnimationController::AnimationController() = default;

AnimationController::AnimationController(const std::string& name) : AnimationWidget(name) {}

AnimationController::~AnimationController() {
    stopListening();
    // a tree whose update is running is freed by that update when it returns
    if (action != updating_) delete action;
}

void AnimationController::setAction(EffectorWidget* root) {
    if (root == action) return;
    EffectorWidget* old = action;
    action = root;
    // While its update is running, the old tree still has calls on the stack; update deletes it
    // after noticing the change.
    if (old != updating_) delete old;
}

void AnimationController::resetTree() {
    if (!action) return;
    // An immediate reset could be spoiled by the calls still in progress. If a chain's
    // ActionSendCmd restarted the tree, it would still mark itself finished afterwards, and the
    // chain would step from 0 to 1, skipping its first child.
    if (updating_ && updating_ == action)
        resetPending_ = true;
    else
        action->reset();
}

void AnimationController::loadXml(const std::string& basePath, TiXmlElement* element) {
    AnimationWidget::loadXml(basePath, element);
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
    // A plain play after a pause leaves the tree as it stands and so resumes it; force starts it
    // over.
    if (action && (force || state == Stopped)) resetTree();
    if (!startIf.empty()) {
        WidgetXmlSymbolResolver resolver(this);
        // A refused start leaves the state unchanged, although the reset above has already been
        // done or requested.
        if (!evaluateCondition(startIf, &resolver)) return;
    }
    state = Playing;
}

void AnimationController::stop() {
    resetTree();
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
    if (JsonDocument* document = event->json()) {
        // There is no default command here: JSON without a known "cmd" does nothing, whereas an
        // event without a payload means play.
        const std::string name = document->getMember("cmd").asString();
        const bool force = document->getMember("force").asBoolOr(false);
        runCommand(name, force);
        return false;
    }
    std::string command = "play";
    std::vector<std::string> params;
    if (const std::vector<std::string>* list = event->stringList())
        params = *list;
    else if (event->kind() != Event::Kind::None)
        return false;  // a payload of a kind this controller does not read
    // The list ["play", "force"] becomes the command play with "force" as its first parameter,
    // which handleCommand looks for. An empty first entry keeps play and is not removed, so ["",
    // "force"] is not forced.
    if (!params.empty() && !params.front().empty()) {
        command = params.front();
        params.erase(params.begin());
    }
    handleCommand(command, params);
    return false;
}

void AnimationController::update(double& delta) {
    // The check of updating_ also turns away a nested update, which would run the same tree inside
    // itself.
    if (!action || state != Playing || updating_) return;
    // the tree may restart, stop, replace or delete this controller while it runs
    const Watch self = watch();
    const Watch exists = existence();
    EffectorWidget* running = action;
    updating_ = running;
    running->update(delta);
    // If the controller is gone, no member may be touched any more, so this branch uses only the
    // local pointer.
    if (!exists) {
        delete running;  // left to this update by the destructor
        return;
    }
    updating_ = nullptr;
    if (running != action) {
        delete running;  // replaced meanwhile
        return;
    }
    if (!self) return;  // retired: deleted with the tree once the callbacks returned
    if (resetPending_) {
        resetPending_ = false;
        action->reset();
        // Returns without the finished check, so that the state set by a play or stop during the
        // update stands.
        return;
    }
    // Being Stopped is what makes the next plain play reset the tree and start from the beginning.
    if (action->isFinished()) state = Stopped;
}

void AnimationController::prepare() {
    AnimationWidget::prepare();
    if (!handlerName.empty()) CommandHandler::registerHandler(handlerName, this);
    // Done before the automatic play, so that the tree has its targets when it starts; the parent
    // serves as the fallback target.
    if (action) action->bind(this, getParent());
    // Even a forced play checks start_if, so the condition can hold back the automatic start.
    if (autoPlay) play(true);
    if (!events.empty()) {
        EventDispatcher& bus = EventDispatcher::instance();
        for (const std::string& name : events) bus.addListener(name, this);
    }
}

void AnimationController::deactivate() {
    if (!handlerName.empty()) CommandHandler::unregister(handlerName, this);
    // The bus is asked for only if it exists, as there is nothing to remove from one that is not
    // there.
    if (!events.empty() && EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    AnimationWidget::deactivate();
}

void AnimationController::unload() {
    AnimationWidget::unload();
    // Without this flag the tree keeps its progress and the controller its state across an unload.
    if (resetOnUnload) {
        resetTree();
        state = Stopped;
    }
}
