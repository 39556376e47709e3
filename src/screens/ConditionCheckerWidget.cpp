/*
 * Evaluates logic conditions and stores their outcomes as text properties of the widget. Loading
 * builds the entries, each owning its condition object, and publish walks them in file order.
 * Since every prepare publishes again, the properties follow the conditions as they stand at that
 * moment.
 */
#include "screens/ConditionCheckerWidget.h"

#include <tinyxml.h>

#include "core/FactoryObject.h"
#include "game/LogicCondition.h"
#include "utils/XmlUtils.h"

ConditionCheckerWidget::ConditionCheckerWidget() = default;
ConditionCheckerWidget::~ConditionCheckerWidget() = default;

void ConditionCheckerWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    for (TiXmlElement* child = element->FirstChildElement("Condition"); child;
         child = child->NextSiblingElement("Condition")) {
        const std::string className = getXmlAttribute(child, "class", std::string());
        if (className.empty()) continue;
        Entry entry;
        entry.condition.reset(im::FactoryObject::create<LogicCondition>(className));
        if (!entry.condition) continue;
        entry.condition->load(child);
        entry.name = getXmlAttribute(child, "name", std::string());
        entry.value = getXmlAttribute(child, "value", std::string());
        entry.valueFalse = getXmlAttribute(child, "value_false", std::string());
        if (entry.name.empty()) continue;
        entries_.push_back(std::move(entry));
    }
}

void ConditionCheckerWidget::publish() {
    // When two entries share a name, the later one has the last word on that property.
    for (Entry& entry : entries_) {
        const std::string progress = entry.condition->progressText();
        set(entry.name + "_str", progress);
        // Without a value the condition is not checked; its progress text alone is published.
        if (entry.value.empty()) {
            set(entry.name, progress);
        } else if (entry.condition->check()) {
            set(entry.name, entry.value);
        } else if (!entry.valueFalse.empty()) {
            set(entry.name, entry.valueFalse);
        } else {
            // Removal keeps a value set by an earlier publish from outlasting the condition.
            remove(entry.name);
        }
    }
}

void ConditionCheckerWidget::prepare() {
    publish();
    Widget::prepare();
}
