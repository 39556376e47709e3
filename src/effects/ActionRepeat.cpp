/*
 * Drives one child with the frame time, counts its completed runs and resets it for the next.
 * Three things can end the repeat: the stopped flag, the finished flag when there is a duration,
 * and the count otherwise. After the last run the child is not reset, so it stays in its end
 * state.
 */
#include "effects/ActionRepeat.h"

#include <tinyxml.h>

#include "effects/ActionGroup.h"
#include "gui/WidgetXmlSymbolResolver.h"
#include "utils/ConditionExpression.h"
#include "utils/XmlUtils.h"

ActionRepeat::~ActionRepeat() { delete child; }

void ActionRepeat::setChild(EffectorWidget* action) {
    // Without this check, passing the present child again would delete it and keep a dangling
    // pointer.
    if (action == child) return;
    delete child;
    child = action;
}

void ActionRepeat::update(double& delta) {
    Effector::update(delta);
    if (!child || elapsed - delay < 0 || isFinished()) return;
    child->update(delta);
    if (!child->isFinished()) return;
    ++count;
    if (!repeatIf.empty()) {
        // The condition is evaluated only after a completed run, so the child runs through once
        // even if the condition is false from the beginning.
        WidgetXmlSymbolResolver resolver(target);
        if (!evaluateCondition(repeatIf, &resolver)) {
            stopped = true;
            return;
        }
    }
    // With repeat 3 the third run raises count to 3, isFinished turns true and the reset is left
    // out.
    if (!isFinished()) child->reset();
}

void ActionRepeat::apply(float) {
    if (isFinished()) finished = true;
}

bool ActionRepeat::isFinished() {
    if (stopped) return true;
    // With a positive duration the count plays no part in the answer, whatever repeat says.
    if (duration > 0) return finished;
    return repeat >= 1 && count >= repeat;
}

void ActionRepeat::reset() {
    Action::reset();
    if (child) {
        child->reset();
        count = 0;
    }
    stopped = false;
}

void ActionRepeat::finish() {
    if (isFinished()) return;
    Action::finish();
    if (child) child->finish();
    // The repeat count stays as loaded: the stop lasts until the next reset, so a later play
    // runs every repetition again.
    stopped = true;
}

void ActionRepeat::setTarget(Widget* widget) {
    Action::setTarget(widget);
    if (child) child->setTarget(widget);
}

Widget* ActionRepeat::bind(Widget* root, Widget* fallback) {
    Widget* own = EffectorWidget::bind(root, fallback);
    if (child) child->bind(root, own ? own : fallback);
    return own;
}

bool ActionRepeat::load(TiXmlElement* element) {
    Action::load(element);
    repeatIf = getXmlAttribute(element, "repeat_if", "");
    repeat = getXmlAttributeInt(element, "repeat", -1);
    if (!element) return true;
    for (TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (EffectorWidget* action = createActionFromXml(e)) {
            setChild(action);
            // Stopping at the first usable element matters because a further setChild would delete
            // the child just taken over.
            break;
        }
    }
    return true;
}
