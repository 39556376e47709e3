/*
 * Builds action trees from XML and passes time and control down through them. A group asks its
 * children whether it is finished, while a chain asks its own index, which has to be brought back
 * to 0 whenever the children are reset or replaced. Since the base methods call the virtual
 * isFinished and updateChildren, a chain reuses the group's update and finish with its own rules.
 */
#include "effects/ActionGroup.h"

#include <tinyxml.h>

#include "gui/EffectorWidget.h"

EffectorWidget* createActionFromXml(TiXmlElement* element) {
    if (!element || !element->Value()) return nullptr;
    EffectorWidget* effector = createEffectorWidget(element->Value());
    if (!effector) return nullptr;
    if (!effector->load(element)) {
        // A half-loaded effector is freed here, so a caller receives either a loaded object that
        // it must own or null.
        delete effector;
        return nullptr;
    }
    return effector;
}

// --- ActionGroup ------------------------------------------------------------------------------

ActionGroup::~ActionGroup() { deleteChildren(); }

void ActionGroup::deleteChildren() {
    for (EffectorWidget* child : children) delete child;
    children.clear();
}

void ActionGroup::update(double& delta) {
    Effector::update(delta);
    updateChildren(delta);
}

void ActionGroup::apply(float) {
    // isFinished below asks the children and not this flag, so a duration on the group does not
    // cut its children short.
    if (timeSinceStart() >= duration) finished = true;
}

void ActionGroup::updateChildren(double& delta) {
    for (EffectorWidget* child : children) {
        // each child gets the frame time as it came, whatever an earlier one did with it
        double d = delta;
        child->update(d);
    }
}

bool ActionGroup::isFinished() {
    for (EffectorWidget* child : children) {
        if (!child->isFinished()) return false;
    }
    return true;
}

void ActionGroup::reset() {
    Action::reset();
    for (EffectorWidget* child : children) child->reset();
}

void ActionGroup::finish() {
    if (isFinished()) return;
    Action::finish();
    for (EffectorWidget* child : children) child->finish();
}

void ActionGroup::setTarget(Widget* widget) {
    Action::setTarget(widget);
    for (EffectorWidget* child : children) child->setTarget(widget);
}

Widget* ActionGroup::bind(Widget* root, Widget* fallback) {
    Widget* own = EffectorWidget::bind(root, fallback);
    for (EffectorWidget* child : children) child->bind(root, own ? own : fallback);
    return own;
}

void ActionGroup::setChildren(const std::vector<EffectorWidget*>& list) {
    // The current children are deleted before the new list is stored, so the list must not contain
    // any of them.
    deleteChildren();
    children = list;
}

bool ActionGroup::load(TiXmlElement* element) {
    Action::load(element);
    deleteChildren();
    if (!element) return true;
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // An element that yields no action is skipped and the load goes on with its next sibling.
        if (EffectorWidget* action = createActionFromXml(child)) children.push_back(action);
    }
    return true;
}

// --- ActionChain ------------------------------------------------------------------------------

void ActionChain::updateChildren(double& delta) {
    if (isFinished()) return;
    EffectorWidget* child = children[current];
    double d = delta;
    child->update(d);
    // With three children, current goes from 2 to 3 when the last one finishes, and the chain is
    // then finished; an empty chain is finished from the start, since 0 >= 0.
    if (child->isFinished()) ++current;
}

bool ActionChain::isFinished() { return current >= children.size(); }

void ActionChain::reset() {
    ActionGroup::reset();
    current = 0;
}

void ActionChain::finish() {
    if (isFinished()) return;
    // This must come before current is moved to the end: the base asks the virtual isFinished
    // first, which would then already be true, and the children would never be finished.
    ActionGroup::finish();
    current = static_cast<unsigned>(children.size());
}

bool ActionChain::load(TiXmlElement* element) {
    ActionGroup::load(element);
    current = 0;
    return true;
}

void ActionChain::setChildren(const std::vector<EffectorWidget*>& list) {
    ActionGroup::setChildren(list);
    current = 0;
}
