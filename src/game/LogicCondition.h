#pragma once
// Logic conditions: a test on the player's progress that carries a list of commands. An
// episode's "Actions" hold a map of them; the game flow runs the next command of the first
// condition that holds and is not completed. A condition is completed when every one of its
// commands has run (a condition without commands is completed from the start).
//
// XML form, created by class name through the class factory:
//   <Condition class="initial" id="start" cmd="msg_box" param="HELLO">
//       <Action cmd="layout" param="Groups" id="a1"/>
//   </Condition>
// The element's own "cmd" (when present) is the first command, then one per "Action" child.
//
// Command state (written into a parent element given by the caller):
//   <Condition id="start"><Command id="a1" completed="1"/></Condition>
// Loading matches the saved commands by id when the first saved "Command" has an "id",
// otherwise by position. By id, a repeated id matches the commands of that id in order, and a
// saved command without id matches the command at its position when that one has no id.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Command.h"
#include "core/FactoryObject.h"

class TiXmlElement;

class LogicCondition : public im::FactoryObject {
public:
    ~LogicCondition() override = default;

    // Id from "id" when present, then loadCommands. Nothing for a null element.
    virtual void load(const TiXmlElement* element);
    virtual void loadCommands(const TiXmlElement* element);
    virtual void saveState(TiXmlElement* element) const {}
    virtual void loadState(const TiXmlElement* element) {}
    virtual void resetCommands();
    virtual void completeCommands();
    virtual bool isCompleted() const;
    virtual bool check() { return false; }
    virtual std::string progressText() { return std::string(); }
    virtual void finish() {}
    // True for the conditions that lead the player through a tutorial (the save converters
    // finish those of episodes an older release had already played).
    virtual bool isTutorial() const { return false; }

    // The first command with that id, or null.
    Command* findCommand(const std::string& commandId);

    std::string id;
    std::vector<Command> commands;
};

namespace Conditions {

// Always holds ("initial").
class Initial : public LogicCondition {
public:
    bool check() override { return true; }
};

}  // namespace Conditions

// Ordered by id, byte-wise (so "_10" comes before "_2").
using ConditionMap = std::map<std::string, std::unique_ptr<LogicCondition>>;

// Reads the "Condition" children of the element into the map. A child without "class", with
// a class the factory does not know or that is no condition is skipped (with a log line); an
// empty id becomes "_" + the child's index among all "Condition" children; a repeated id is
// not kept.
void readConditions(const TiXmlElement* element, ConditionMap& map);
// The first condition in map order that is not completed and whose check holds; null if none.
LogicCondition* findFulfilledCondition(const ConditionMap& map);
// Clears the completed flags of every condition, or with onlyInitial of the "initial" ones.
void resetConditions(const ConditionMap& map, bool onlyInitial);
void saveConditions(const ConditionMap& map, TiXmlElement* parent);
void loadConditions(const TiXmlElement* parent, const ConditionMap& map);
void clearConditions(ConditionMap& map);
