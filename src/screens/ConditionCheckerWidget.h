#pragma once
// A widget that publishes the outcome of logic conditions as its own text properties, so that
// the show conditions of the layout below it can test them (factory name
// "ConditionCheckerWidget"):
//
//   <ConditionCheckerWidget name="..">
//       <Condition class="progress_percents" game="main_game_1" percents="50"
//                  name="halfway" value="1" value_false="0"/>
//   </ConditionCheckerWidget>
//
// At every prepare, before its own (and its children's) preparation, each entry in order sets
// "<name>_str" to the condition's progress text and "<name>" to value while the condition
// holds, else to value_false, else removes it; an entry without value publishes the progress
// text under "<name>" as well. An entry whose class is no logic condition, or without a name,
// is skipped.
#include <memory>
#include <string>
#include <vector>

#include "gui/Widget.h"

class LogicCondition;

class ConditionCheckerWidget : public Widget {
public:
    struct Entry {
        std::unique_ptr<LogicCondition> condition;
        std::string name;
        std::string value;
        std::string valueFalse;
    };

    ConditionCheckerWidget();
    ~ConditionCheckerWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;

    // Sets the properties from the entries (what prepare does first).
    void publish();
    const std::vector<Entry>& getEntries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
