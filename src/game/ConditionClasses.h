#pragma once
// The condition classes that episodes name in their "Condition" elements, beside "initial":
// tests on the current game of the game flow (or on counts over the games). Without a current
// game every check that needs one is false and every progress text empty.
#include <cstdint>
#include <string>
#include <vector>

#include "game/LogicCondition.h"

namespace Conditions {

// Base of the classes reading the "elements" attribute (one CSV line).
class ElementListCondition : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    std::vector<std::string> elements;
};

class CheckElements : public ElementListCondition {
public:
    bool check() override;
    std::string progressText() override;
};

class CheckReaction : public ElementListCondition {
public:
    bool check() override;
};

class CountElements : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;
    std::string progressText() override;
    int32_t count = 0;
};

class AllElements : public LogicCondition {
public:
    bool check() override;
};

class QuestElements : public LogicCondition {
public:
    bool check() override;
    std::string progressText() override;
};

class AnyElement : public ElementListCondition {
public:
    bool check() override;
};

class AnyElementReaction : public ElementListCondition {
public:
    bool check() override;
};

class ProgressPercents : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;
    std::string progressText() override;
    uint32_t percentage();
    int32_t percents = 0;
    std::string game;
};

class CheckReactionPropertyValue : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;
    std::string property;
    std::string conditionOperator;
    std::string value;
};

}  // namespace Conditions
