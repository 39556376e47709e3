/*
 * Adds layout attributes to the element picture: which element and frame to show, whether its name
 * is drawn, and a message list that can override the element. loadXml stores the choices, and
 * prepare builds the picture before it looks for a message.
 */
#include "playfield/ElementWidget.h"

#include <tinyxml.h>

#include <cstdlib>

#include "app/Application.h"
#include "app/MessageLists.h"

ElementWidget::ElementWidget() : ElementImage(std::string(), std::string()) {}

ElementWidget::ElementWidget(Game::ElementInfo* info) : ElementImage(info) {}

ElementWidget::~ElementWidget() = default;

int ElementWidget::parseElementFrameKind(const std::string& word) {
    if (word == "solid") return kFrameSolid;
    if (word == "noPair") return kFrameNoPair;
    if (word == "final") return kFrameFinal;
    if (word == "ghost") return kFrameGhost;
    if (word == "transparency") return kFrameTransparency;
    // Zero is no frame kind, so an unknown word leaves the picture without a frame.
    return 0;
}

void ElementWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    if (const char* name = element->Attribute("element")) setElementName(name);
    // Text that does not start with a number parses as 0, so "yes" hides the name.
    if (const char* show = element->Attribute("show_name")) showName_ = std::strtol(show, nullptr, 10) != 0;
    if (const char* key = element->Attribute("queue_key")) queueKey_ = key;
    if (const char* frame = element->Attribute("frame")) setFrameKind(parseElementFrameKind(frame));
}

void ElementWidget::prepare() {
    const Watch self = watch();
    ElementImage::prepare();  // the widget's preparation, then refresh
    if (!self || queueKey_.empty()) return;
    Application* app = Application::instance();
    if (!app) return;
    const std::string name = app->getMessageLists().pop(queueKey_);
    if (name.empty()) return;
    // Replaces the element from the layout, which stays when the list gave no text.
    setElementName(name);
}

void ElementWidget::assignElementName(const std::string& name) { elementName_ = name; }

void ElementWidget::drawLabel() {
    if (showName_) ElementImage::drawLabel();
}
