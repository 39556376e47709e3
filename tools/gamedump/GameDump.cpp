/*
 * Builds the JSON text of a package list by joining strings, with no document tree in between. The
 * main function walks the packages and hands their elements, reactions and actions to small
 * helpers that each return one complete object. Text values go through jsonString(), which adds
 * quotes and escapes, while numbers and booleans are written bare. Loops over lists keep a flag
 * for the first item and write the separator before each later one, so no comma trails.
 */
#include "GameDump.h"

#include <cstdio>
#include <set>
#include <vector>

#include "game/PackageList.h"

// Works byte by byte. The bytes are taken as unsigned so that those of UTF-8 sequences, 0x80 and
// above, cannot be negative and pass for control characters; they are copied unchanged.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

namespace {

// jsondata is written as a quoted string even if it holds JSON itself, so a reader has to parse it
// a second time, and malformed data cannot break the text around it.
std::string elementJson(const LogicElementInfo& e) {
    return "{\"name\": " + jsonString(e.name) + ", \"group\": " + jsonString(e.group) +
           ", \"count\": " + std::to_string(e.count) + ", \"consumable\": " + boolText(e.consumable) +
           ", \"requiredForWin\": " + boolText(e.requiredForWin) + ", \"adult\": " + boolText(e.adult) +
           ", \"quest\": " + boolText(e.quest) + ", \"remember\": " + boolText(e.remember) +
           ", \"tags\": " + jsonString(e.tags) + ", \"jsondata\": " + jsonString(e.jsondata) + "}";
}

std::string reactionJson(const LogicReactionInfo& r) {
    std::string out = "{\"sources\": " + stringArray(r.sources.names) +
                      ", \"results\": " + stringArray(r.result.names) + ", \"conditions\": [";
    bool first = true;
    for (const ResultCondition& c : r.result.conditions) {
        if (!first) out += ", ";
        out += "{\"element\": " + jsonString(c.element) + ", \"operator\": " + jsonString(c.op) +
               ", \"argument\": " + jsonString(c.argument) + "}";
        first = false;
    }
    out += "], \"properties\": [";
    // Set again for the second list; otherwise its first property would follow a comma.
    first = true;
    for (const ReactionProperty& p : r.properties) {
        if (!first) out += ", ";
        out += "{\"name\": " + jsonString(p.name) + ", \"action\": " + jsonString(p.action) +
               ", \"value\": " + jsonString(p.value) + "}";
        first = false;
    }
    return out + "]}";
}

// Commands keep the order in which the action holds them, and an action without commands gives an
// empty array.
std::string actionJson(const LogicCondition& condition) {
    std::string out = "{\"id\": " + jsonString(condition.id) + ", \"commands\": [";
    bool first = true;
    for (const Command& c : condition.commands) {
        if (!first) out += ", ";
        out += "{\"id\": " + jsonString(c.id) + ", \"cmd\": " + jsonString(c.name) +
               ", \"params\": " + stringArray(c.params) + ", \"handler\": " + jsonString(c.handler) + "}";
        first = false;
    }
    return out + "]}";
}

}  // namespace

// The place of a package among the others, its next game and its chain, is asked of the list by
// name; the remaining fields come from its episode. With no packages the text is still complete,
// with an empty "packages" array.
std::string gameDefinitionJson(const PackageList& packages) {
    std::string out = "{\n  \"packageList\": " + jsonString(packages.getPath()) +
                      ",\n  \"firstGame\": " + jsonString(packages.getFirstGameName()) + ",\n  \"chains\": [";
    bool first = true;
    for (const auto& chain : packages.getChains()) {
        out += first ? "" : ", ";
        out += stringArray(chain);
        first = false;
    }
    out += "],\n  \"packages\": [";
    first = true;
    for (const std::string& name : packages.copyNames()) {
        const LogicEpisode* e = packages.getEpisode(name);
        // Skips a name without an episode before the separator is written, so the flag stays right
        // and no stray comma appears.
        if (!e) continue;
        out += first ? "\n" : ",\n";
        first = false;
        out += "    {\"name\": " + jsonString(name) + ", \"file\": " + jsonString(e->filePath) +
               ", \"next\": " + jsonString(packages.getNextGame(name)) +
               ", \"chain\": " + stringArray(packages.getChainOf(name, true)) +
               ",\n     \"unlocked\": " + boolText(e->unlocked) + ", \"canOpen\": " + boolText(e->canOpen) +
               ", \"resetsNext\": " + boolText(e->resetsNext) +
               ", \"inheritProgress\": " + jsonString(e->inheritProgress) +
               ", \"gameType\": " + jsonString(e->gameType) + ", \"layout\": " + jsonString(e->layout) +
               ", \"save\": " + jsonString(e->saveName) + ", \"version\": " + std::to_string(e->version) +
               ", \"specTotal\": " + std::to_string(e->specTotal) +
               ", \"reactionsAreCsv\": " + boolText(e->reactionsAreCsv) +
               ",\n     \"startElements\": " + stringArray(e->startElements) +
               ", \"resetElements\": " + stringArray(e->resetElements) +
               ", \"neededArtifacts\": " + stringArray(e->neededArtifacts) + ",\n     \"properties\": {";
        // Properties become one object rather than an array, with each name as a key and each
        // value as a string.
        bool firstProperty = true;
        for (const auto& p : e->properties()) {
            out += firstProperty ? "" : ", ";
            out += jsonString(p.first) + ": " + jsonString(p.second);
            firstProperty = false;
        }
        out += "},\n     \"actions\": [";
        bool firstItem = true;
        for (const auto& a : e->actions) {
            out += firstItem ? "" : ", ";
            // Dereferenced without a check, so the table must not hold a null action. The id
            // written comes from the action itself, not from the table's key.
            out += actionJson(*a.second);
            firstItem = false;
        }
        out += "],\n     \"groups\": [";
        // The four item lists share this flag, so it must be set again before each one.
        firstItem = true;
        for (const auto& g : e->elements.groups) {
            out += firstItem ? "" : ", ";
            out += "{\"name\": " + jsonString(g.second.name) + ", \"adult\": " + boolText(g.second.adult) + "}";
            firstItem = false;
        }
        out += "],\n     \"elements\": [";
        firstItem = true;
        for (const auto& el : e->elements.elements) {
            // The separator carries the line break, so each element gets a line of its own and an
            // empty table stays "[]".
            out += firstItem ? "\n       " : ",\n       ";
            out += elementJson(el.second);
            firstItem = false;
        }
        out += "],\n     \"reactions\": [";
        firstItem = true;
        // Reactions are written in stored order and nothing is merged, so a repeated one appears
        // again.
        for (const LogicReactionInfo& r : e->reactions) {
            out += firstItem ? "\n       " : ",\n       ";
            out += reactionJson(r);
            firstItem = false;
        }
        out += "]}";
    }
    return out + "\n  ]\n}\n";
}
