/*
 * Keeps one named child visible and lets an event choose which. The current page changes in
 * prepare or through switchTo, and both then call showPages to apply it to the children.
 */
#include "screens/PageController.h"

#include <tinyxml.h>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "utils/XmlUtils.h"

PageController::PageController() = default;

PageController::~PageController() { stopListening(); }

void PageController::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    startPage_ = getXmlAttribute(element, "start", "");
    eventName_ = getXmlAttribute(element, "event", "");
    reset_ = getXmlAttributeInt(element, "reset", 0) != 0;
}

void PageController::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    if (startPage_.empty()) {
        for (Widget* child : children_) {
            if (child->getName().empty()) continue;
            startPage_ = child->getName();
            // Set only when a start page had to be picked here; startPage_ is then filled, so
            // later prepares skip this block and keep the page chosen since.
            currentPage_ = startPage_;
            break;
        }
    }
    if (reset_) currentPage_ = startPage_;
    showPages();
    if (!eventName_.empty()) EventDispatcher::instance().addListener(eventName_, this);
}

void PageController::deactivate() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    Widget::deactivate();
}

void PageController::showPages() {
    // The empty check matters because an unnamed child would otherwise match an empty current page
    // and be shown.
    for (Widget* child : children_) child->setVisible(!currentPage_.empty() && child->getName() == currentPage_);
}

void PageController::switchTo(const std::string& name) {
    // An unknown name leaves the current page standing, so a stray event cannot blank the widget.
    if (name.empty() || name == currentPage_ || !findChild(name, false)) return;
    currentPage_ = name;
    showPages();
}

bool PageController::onEvent(Event* event) {
    if (!event || event->name() != eventName_) return false;
    const std::vector<std::string>* list = event->stringList();
    if (list && !list->empty()) switchTo(list->front());
    return false;
}
