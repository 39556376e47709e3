#include "playfield/ResetControl.h"

#include <tinyxml.h>

#include <cstdlib>

#include "game/GameFlow.h"
#include "gui/Command.h"
#include "gui/EventDispatcher.h"

ResetControl::ResetControl() = default;

ResetControl::~ResetControl() { stopListening(); }

void ResetControl::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    if (const char* text = element->Attribute("handler")) handlerName = text;
    if (const char* text = element->Attribute("container")) containerName = text;
    if (const char* text = element->Attribute("showStartup")) showAtStart = std::atoi(text) != 0;
    if (const char* text = element->Attribute("show")) showEvent = text;
    if (const char* text = element->Attribute("hide")) hideEvent = text;
}

void ResetControl::prepare() {
    Widget::prepare();
    if (!handlerName.empty()) CommandHandler::registerHandler(handlerName, this);
    runningEffects = 0;
    shown = showAtStart;
    collectResetButtons();
}

void ResetControl::collectResetButtons() {
    resetButtons.clear();
    Widget* root = getRoot();
    if (!root) root = this;
    Widget* container = root;
    if (!containerName.empty()) container = root->findChild(containerName, true);
    if (!container || containerName.empty()) return;
    const ChildList children = container->children();
    for (Widget* child : children) {
        if (Widget* button = child->findChild("reset", true)) addResetButton(button);
    }
}

void ResetControl::addResetButton(Widget* button) {
    if (!button) return;
    button->setVisible(shown);
    resetButtons.push_back(button);
}

void ResetControl::post(const std::string& event) {
    if (event.empty()) return;
    const std::vector<std::string> data{"play"};
    EventDispatcher::instance().post(event, this, &data);
}

void ResetControl::show() {
    if (runningEffects > 0 || shown) return;
    shown = true;
    post(showEvent);
}

void ResetControl::hide() {
    if (runningEffects > 0 || !shown) return;
    shown = false;
    post(hideEvent);
}

bool ResetControl::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "toggle") {
        if (shown)
            hide();
        else
            show();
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
        ++runningEffects;
    } else if (name == "eff_finished") {
        if (runningEffects > 0) --runningEffects;
    } else if (name == "unlock") {
        if (GameFlow* flow = GameFlow::instance()) {
            Command command("unlock", params, "");
            flow->handleCommand(&command);
        }
    }
    return false;
}

void ResetControl::deactivate() {
    CommandHandler::unregister(handlerName, this);
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    Widget::deactivate();
}
