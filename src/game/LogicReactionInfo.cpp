/*
 * Builds an episode's reaction set from XML or CSV text and supplies the ordering that makes the
 * sources alone its key. Each path reader fetches the text and passes it to its text reader, which
 * empties the set, builds one reaction per element or row and hands it to insertReaction. There
 * the set refuses a second reaction with the same sources, so file order decides which one stays.
 * Since names sit in sorted multisets, the order in which sources are written does not matter.
 */
#include "game/LogicReactionInfo.h"

#include <algorithm>

#include <tinyxml.h>

#include "game/GameDataFiles.h"
#include "ofLog.h"
#include "utils/CsvParser.h"

// Sources read as fire then air give "air,fire", and a repeated name appears twice. The `first`
// flag, rather than a test for empty output, keeps the comma after an empty first name.
std::string ReactionInfoBase::joinNames() const {
    std::string out;
    bool first = true;
    for (const std::string& name : names) {
        if (!first) out += ',';
        out += name;
        first = false;
    }
    return out;
}

// "-? salt" gives operator "-?" and argument "salt". Only the first blank splits, so further
// blanks stay in the argument. The element is set even when there is no blank, so such a record is
// not empty() as long as its element has a name.
ResultCondition ResultCondition::parse(const std::string& text, const std::string& element) {
    ResultCondition condition;
    condition.element = element;
    std::string::size_type blank = text.find(' ');
    if (blank != std::string::npos) {
        condition.op = text.substr(0, blank);
        condition.argument = text.substr(blank + 1);
    }
    return condition;
}

ResultCondition ReactionResult::findCondition(const std::string& element) const {
    for (const ResultCondition& condition : conditions)
        if (condition.element == element) return condition;
    return ResultCondition();
}

// Uses find because operator[] would add an entry and cannot be called on a const map. An element
// that is listed with false counts as not flagged.
bool ReactionResult::isFlagged(const std::string& element) const {
    auto it = flags.find(element);
    return it != flags.end() && it->second;
}

LogicReactionInfo::LogicReactionInfo(const ReactionSource& sources, const ReactionResult& result,
                                     const std::vector<ReactionProperty>& properties)
    : sources(sources), result(result), properties(properties) {}

// The set compares sources only, so a reaction made here is equivalent to a stored one with the
// same sources and can serve as a search key for it.
LogicReactionInfo LogicReactionInfo::fromSources(const ReactionSource& sources) {
    LogicReactionInfo reaction;
    reaction.sources = sources;
    return reaction;
}

std::string LogicReactionInfo::toString() const {
    return sources.joinNames() + " = " + result.joinNames();
}

// Both ranges are already sorted, so fire+water and water+fire compare as equal. A combination
// that is the beginning of a longer one comes first: air,fire before air,fire,water.
bool ReactionSourceLess::operator()(const LogicReactionInfo& a, const LogicReactionInfo& b) const {
    return std::lexicographical_compare(a.sources.names.begin(), a.sources.names.end(),
                                        b.sources.names.begin(), b.sources.names.end());
}

namespace {

void insertReaction(ReactionSet& set, const LogicReactionInfo& reaction, const std::string& where,
                    int line) {
    if (!set.insert(reaction).second)
        ofLog(OF_WARNING, "game data: %s: reaction %s (row %d) repeats the sources of an "
              "earlier one; the first is kept", where.c_str(), reaction.toString().c_str(), line);
}

}  // namespace

void readReactionsXml(const std::string& path, ReactionSet& set) {
    std::string text;
    if (!gamedata::readDataFile(path, text)) {
        set.clear();
        return;
    }
    readReactionsXmlText(text, set, path);
}

void readReactionsXmlText(const std::string& text, ReactionSet& set, const std::string& where) {
    TiXmlDocument document;
    const bool parsed = gamedata::parseDataXml(text, document, where);
    set.clear();
    if (!parsed) return;
    const TiXmlElement* list = document.FirstChildElement("Reactions");
    if (!list) {
        ofLog(OF_WARNING, "game data: %s has no \"Reactions\" element", where.c_str());
        return;
    }
    for (const TiXmlElement* r = list->FirstChildElement("Reaction"); r;
         r = r->NextSiblingElement("Reaction")) {
        LogicReactionInfo reaction;
        for (int side = 0; side < 2; ++side) {
            // The casts give both branches one type; the source and result classes share only
            // their base, and the conditional operator would not compile without them.
            ReactionInfoBase& names = side == 0 ? static_cast<ReactionInfoBase&>(reaction.sources)
                                                : static_cast<ReactionInfoBase&>(reaction.result);
            for (int i = 0;; ++i) {
                const std::string key = (side == 0 ? "e" : "r") + std::to_string(i);
                const char* value = r->Attribute(key.c_str());
                // Numbering must have no gap: with e0 and e2 but no e1, reading stops after e0 and
                // the reaction is skipped for lack of a second source.
                if (!value || !*value) break;
                names.add(value);
            }
        }
        if (reaction.sources.names.size() < 2 || reaction.result.names.empty()) {
            ofLog(OF_WARNING, "game data: %s: reaction at row %d needs two sources and a result; "
                  "skipped", where.c_str(), r->Row());
            continue;
        }
        insertReaction(set, reaction, where, r->Row());
    }
}

bool reactionFromCsvFields(const std::vector<std::string>& fields, LogicReactionInfo& reaction) {
    // Reset first, so a caller that reuses the object finds nothing of an earlier row in it, even
    // when the answer is false.
    reaction = LogicReactionInfo();
    if (fields.size() < 3) return false;
    reaction.sources.add(fields[0]);
    reaction.sources.add(fields[1]);
    for (std::size_t f = 2; f < fields.size(); ++f) {
        const std::string& field = fields[f];
        std::string::size_type eq = field.find('=');
        if (!field.empty() && field[0] == '$' && eq != std::string::npos) {
            ReactionProperty property;
            // For "$heat=+5" the "=" is at 5, so the name is the four characters from 1, "heat",
            // the action is "+" and the value "5". The length test below is needed because substr
            // throws when it starts beyond the end, as eq + 2 would for "$heat=".
            property.name = field.substr(1, eq - 1);
            if (eq + 1 < field.size()) {
                property.action = field.substr(eq + 1, 1);
                property.value = field.substr(eq + 2);
            }
            reaction.properties.push_back(property);
            continue;
        }
        std::string::size_type open = field.find('(');
        const std::string element = open == std::string::npos ? field : field.substr(0, open);
        std::string rest = open == std::string::npos ? std::string() : field.substr(open + 1);
        bool more = open != std::string::npos;
        // For "steam(-? salt)(-! ash)" the first pass stores "-? salt" and leaves "(-! ash)"; the
        // second stores "-! ash" and leaves nothing, which ends the loop. Without a ")" all the
        // remaining text becomes the condition. Each further pass cuts the text through a "(", so
        // the loop always ends.
        while (more) {
            std::string::size_type close = rest.find(')');
            const std::string condition = close == std::string::npos ? rest : rest.substr(0, close);
            if (close != std::string::npos) rest = rest.substr(close + 1);
            reaction.result.conditions.push_back(ResultCondition::parse(condition, element));
            // text between ")" and the next "(" is ignored
            std::string::size_type next = rest.find('(');
            more = next != std::string::npos;
            if (more) rest = rest.substr(next + 1);
        }
        reaction.result.add(element);
    }
    return true;
}

void readReactionsCsv(const std::string& path, ReactionSet& set) {
    std::string text;
    if (!gamedata::readDataFile(path, text)) {
        set.clear();
        return;
    }
    readReactionsCsvText(text, set, path);
}

void readReactionsCsvText(const std::string& text, ReactionSet& set, const std::string& where) {
    CSVReader reader(',', '"');
    reader.parseString(text);
    set.clear();
    const CSVParser* parser = reader.getParser();
    if (!parser) return;
    const auto& rows = parser->rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Counted from 1 over the parsed rows, and used only in log lines.
        const int line = static_cast<int>(row) + 1;
        LogicReactionInfo reaction;
        if (!reactionFromCsvFields(rows[row], reaction)) {
            // Stays true for a row without fields or with only empty ones, so blank lines pass
            // without a warning while a short row with text is reported.
            bool blank = true;
            for (const std::string& field : rows[row]) blank = blank && field.empty();
            if (blank) continue;  // an empty line
            ofLog(OF_WARNING, "game data: %s: row %d has fewer than three fields; skipped",
                  where.c_str(), line);
            continue;
        }
        if (reaction.result.names.empty())
            ofLog(OF_WARNING, "game data: %s: row %d (%s) names no result; kept as a reaction "
                  "without results", where.c_str(), line, reaction.sources.joinNames().c_str());
        insertReaction(set, reaction, where, line);
    }
}
