/*
 * Keeps one shown or hidden state for a group of reset buttons and announces its changes as
 * events. prepare registers the command handler, sets the starting state and collects the buttons;
 * later commands go through handleCommand to show and hide, which flip shown_ and post. The
 * buttons' visibility is set directly only when they are collected, so after that listeners to the
 * posted events have to do the visible work.
 */
#include "playfield/ResetControl.h"

#include <tinyxml.h>

#include <cstdlib>

#include "core/Command.h"
#include "core/EventDispatcher.h"
#include "game/GameFlow.h"

ResetControl::ResetControl() = default;

ResetControl::~ResetControl() { stopListening(); }

void ResetControl::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    if (const char* text = element->Attribute("handler")) handlerName_ = text;
    if (const char* text = element->Attribute("container")) containerName_ = text;
    if (const char* text = element->Attribute("showStartup")) showAtStart_ = std::atoi(text) != 0;
    if (const char* text = element->Attribute("show")) showEvent_ = text;
    if (const char* text = element->Attribute("hide")) hideEvent_ = text;
}

void ResetControl::prepare() {
    Widget::prepare();
    if (!handlerName_.empty()) CommandHandler::registerHandler(handlerName_, this);
    runningEffects_ = 0;
    // Must be set before the buttons are collected, because addResetButton gives each one the
    // visibility in shown_.
    shown_ = showAtStart_;
    collectResetButtons();
}

void ResetControl::collectResetButtons() {
    resetButtons_.clear();
    Widget* root = getRoot();
    if (!root) root = this;
    Widget* container = root;
    if (!containerName_.empty()) container = root->findChild(containerName_, true);
    // Without a container name nothing is collected, although the root was found; a name that
    // matches no widget ends here too.
    if (!container || containerName_.empty()) return;
    const ChildList children = container->children();
    for (Widget* child : children) {
        // One button at most is taken from each child: the first match findChild returns, at
        // whatever depth.
        if (Widget* button = child->findChild("reset", true)) addResetButton(button);
    }
}

void ResetControl::addResetButton(Widget* button) {
    if (!button) return;
    button->setVisible(shown_);
    resetButtons_.push_back(button);
}

void ResetControl::post(const std::string& event) {
    // An event name left out of the XML is allowed: shown_ still flips, but nothing is announced.
    if (event.empty()) return;
    const std::vector<std::string> data{"play"};
    EventDispatcher::instance().post(event, this, &data);
}

void ResetControl::show() {
    // A request made while an effect runs is dropped, not queued, so the caller has to ask again
    // afterwards.
    if (runningEffects_ > 0 || shown_) return;
    shown_ = true;
    post(showEvent_);
}

void ResetControl::hide() {
    if (runningEffects_ > 0 || !shown_) return;
    shown_ = false;
    post(hideEvent_);
}

bool ResetControl::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "toggle") {
        if (shown_)
            hide();
        else
            show();
        // Reported as handled even when show or hide refused to switch.
        return true;
    }
    if (name == "show") {
        show();
        return true;
    }
    if (name == "hide") {
        hide();
        return true;
    }
    if (name == "eff_start") {
        ++runningEffects_;
    } else if (name == "eff_finished") {
        // Stops at zero, so a finish without a matching start cannot make the count negative and
        // let a later effect go unnoticed.
        if (runningEffects_ > 0) --runningEffects_;
    } else if (name == "unlock") {
        if (GameFlow* flow = GameFlow::instance()) {
            Command command("unlock", params, "");
            flow->handleCommand(&command);
        }
    }
    // The effect counters and "unlock" end here as well, so they report false although they were
    // acted on.
    return false;
}

void ResetControl::deactivate() {
    // Only prepare registers the name, so a deactivated control answers to it again only after
    // another prepare.
    CommandHandler::unregister(handlerName_, this);
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    Widget::deactivate();
}
