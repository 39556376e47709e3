/*
 * Keeps the conditions of the game data, each with a list of commands whose completed flags record
 * its progress. readConditions creates them by class name and files them by id in a ConditionMap;
 * findFulfilledCondition then picks one that still has an open command and whose check holds.
 * resetConditions clears the flags, while saveConditions and loadConditions carry them, with each
 * condition's own state, through XML. loadConditions updates only conditions already in the map,
 * so readConditions has to run before it.
 */
#include "game/LogicCondition.h"

#include <tinyxml.h>

#include "ofLog.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

void LogicCondition::load(const TiXmlElement* element) {
    if (!element) return;
    if (const char* text = element->Attribute("id")) id = text;
    loadCommands(element);
}

void LogicCondition::loadCommands(const TiXmlElement* element) {
    readCommand(element, commands);
    readCommands(element, "Action", commands);
}

void LogicCondition::resetCommands() {
    for (Command& command : commands) command.completed = false;
}

void LogicCondition::completeCommands() {
    for (Command& command : commands) command.completed = true;
}

// True for an empty command list, so findFulfilledCondition never returns a condition without
// commands.
bool LogicCondition::isCompleted() const {
    for (const Command& command : commands)
        if (!command.completed) return false;
    return true;
}

// With a repeated id the first command wins. The pointer goes into the commands vector, so it must
// not be kept across a change of that list.
Command* LogicCondition::findCommand(const std::string& commandId) {
    for (Command& command : commands)
        if (command.id == commandId) return &command;
    return nullptr;
}

void readConditions(const TiXmlElement* element, ConditionMap& map) {
    if (!element) return;
    int index = 0;
    // The index also counts skipped rows: if the second of three conditions has an unknown class
    // and the third has no id, the third becomes "_2". Generated ids thus follow the position in
    // the data, and inserting a row shifts them away from those in existing saves.
    for (const TiXmlElement* child = element->FirstChildElement("Condition"); child;
         child = child->NextSiblingElement("Condition"), ++index) {
        const char* className = child->Attribute("class");
        if (!className) {
            ofLog(OF_WARNING, "game data: condition at row %d has no class; skipped", child->Row());
            continue;
        }
        std::unique_ptr<LogicCondition> condition(im::FactoryObject::create<LogicCondition>(className));
        if (!condition) {
            ofLog(OF_WARNING, "game data: condition class \"%s\" (row %d) is unknown; skipped",
                  className, child->Row());
            continue;
        }
        condition->load(child);
        if (condition->id.empty()) condition->id = "_" + std::to_string(index);
        // Copied because the emplace moves the condition away, and the warning below still needs
        // the id. On a duplicate the condition read first stays.
        const std::string id = condition->id;
        if (!map.emplace(id, std::move(condition)).second)
            ofLog(OF_WARNING, "game data: condition id \"%s\" (row %d) is taken; skipped", id.c_str(),
                  child->Row());
    }
}

LogicCondition* findFulfilledCondition(const ConditionMap& map) {
    for (const auto& entry : map) {
        LogicCondition* condition = entry.second.get();
        // The completed test comes first, so check is not called on conditions that are already
        // done.
        if (!condition->isCompleted() && condition->check()) return condition;
    }
    return nullptr;
}

// The map is const but the conditions it points to are not, so their flags can be cleared through
// it. With onlyInitial set, conditions of other classes keep theirs.
void resetConditions(const ConditionMap& map, bool onlyInitial) {
    for (const auto& entry : map) {
        if (onlyInitial && !dynamic_cast<Conditions::Initial*>(entry.second.get())) continue;
        entry.second->resetCommands();
    }
}

void saveConditions(const ConditionMap& map, TiXmlElement* parent) {
    if (!parent) return;
    for (const auto& entry : map) {
        const LogicCondition& condition = *entry.second;
        TiXmlElement* element = addXmlChild("Condition", parent);
        element->SetAttribute("id", condition.id.c_str());
        condition.saveState(element);
        // Commands are written in list order, and those without an id are written too, because
        // loadConditions matches by position where ids are missing.
        for (const Command& command : condition.commands) {
            TiXmlElement* saved = addXmlChild("Command", element);
            if (!command.id.empty()) saved->SetAttribute("id", command.id.c_str());
            saved->SetAttribute("completed", command.completed ? "1" : "0");
        }
    }
}

namespace {

bool completedText(const char* text) {
    bool whole = false;
    const unsigned value = parseUnsigned(text, whole);
    return whole && value != 0;
}

}  // namespace

// A condition the save does not mention keeps its present flags, so a caller that wants a fresh
// start has to reset first.
void loadConditions(const TiXmlElement* parent, const ConditionMap& map) {
    if (!parent) return;
    for (const TiXmlElement* saved = parent->FirstChildElement("Condition"); saved;
         saved = saved->NextSiblingElement("Condition")) {
        const char* id = saved->Attribute("id");
        if (!id) continue;
        auto it = map.find(id);
        if (it == map.end()) {
            ofLog(OF_WARNING, "game save: condition \"%s\" is not in the episode; its state is ignored", id);
            continue;
        }
        LogicCondition& condition = *it->second;
        condition.loadState(saved);
        const TiXmlElement* first = saved->FirstChildElement("Command");
        // The first saved command decides for the whole condition: with an id the commands are
        // matched by id, without one purely by position.
        if (first && first->Attribute("id")) {
            // By id. The n-th saved command of an id is the n-th command of that id, and a
            // saved command without id is the one at its own position when that one has no
            // id either (as saveConditions writes them): no completed flag is lost on reload.
            std::map<std::string, size_t> seen;
            size_t position = 0;
            for (const TiXmlElement* c = first; c; c = c->NextSiblingElement("Command"), ++position) {
                const char* commandId = c->Attribute("id");
                const char* completed = c->Attribute("completed");
                if (!completed) {
                    // Counted even though it carries no flag, so that later commands of the same
                    // id still meet their own counterparts.
                    if (commandId) ++seen[commandId];
                    continue;
                }
                Command* command = nullptr;
                if (commandId) {
                    // For saved ids a, b, a the third entry gets wanted = 1: the loop passes the
                    // first "a", lowers wanted to 0 and stops at the second. If the condition has
                    // fewer commands of that id, none is changed.
                    size_t wanted = seen[commandId]++;
                    for (Command& candidate : condition.commands) {
                        if (candidate.id != commandId) continue;
                        if (wanted == 0) {
                            command = &candidate;
                            break;
                        }
                        --wanted;
                    }
                } else if (position < condition.commands.size() && condition.commands[position].id.empty()) {
                    command = &condition.commands[position];
                }
                if (command) command->completed = completedText(completed);
            }
        } else {
            const TiXmlElement* c = first;
            for (Command& command : condition.commands) {
                // When the save holds fewer commands than the condition, the rest keep their
                // flags; surplus saved commands are ignored.
                if (!c) break;
                if (const char* completed = c->Attribute("completed"))
                    command.completed = completedText(completed);
                c = c->NextSiblingElement("Command");
            }
        }
    }
}

void clearConditions(ConditionMap& map) { map.clear(); }
