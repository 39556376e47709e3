#pragma once
// Reactions: which elements come out when certain elements are combined.
//
// Each side is a sorted multiset of element names (byte-wise order, repeats allowed). The
// result side may carry result conditions (operator, argument, the result element they belong
// to) and the reaction may carry properties (name, one action character, value). An episode
// keeps its reactions in a ReactionSet keyed by the source multiset alone: the first
// definition of a source combination wins.
//
// Two file forms:
//   XML   <Reactions><Reaction e0="fire" e1="water" r0="steam" r1="salt"/></Reactions>
//         sources e0, e1, ... and results r0, r1, ... up to the first missing or empty one;
//         a reaction needs two sources (repeats count) and one result.
//   CSV   fire,water,steam(-? salt)(-! ash),$heat=+5
//         two sources, then results with optional "(operator argument)" conditions, and
//         properties "$name=<action><value>". A line of fewer than three fields is skipped; a
//         line whose further fields are all properties gives a reaction without results.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// A 64-bit time stamp in seconds (0 when made).
class TimeHolder {
public:
    virtual ~TimeHolder() = default;
    virtual void setTime(int64_t stamp) { time_ = stamp; }
    virtual int64_t getTime() const { return time_; }
    virtual std::string toString() const { return std::string(); }

protected:
    int64_t time_ = 0;
};

class ReactionInfoBase {
public:
    virtual ~ReactionInfoBase() = default;

    std::multiset<std::string> names;

    void add(const std::string& name) { names.insert(name); }
    // The names joined with "," in multiset order.
    std::string joinNames() const;
};

class ReactionSource : public ReactionInfoBase {};

// One condition on a result element; the empty record stands for "no condition".
struct ResultCondition {
    std::string op;
    std::string argument;
    std::string element;

    // "operator argument": the operator is the text before the first blank, the argument
    // everything after it; without a blank both stay empty.
    static ResultCondition parse(const std::string& text, const std::string& element);
    bool empty() const { return op.empty() && argument.empty() && element.empty(); }
};

struct ReactionProperty {
    std::string name;
    std::string action;   // one character as read ("+" or "-" are summed), or empty
    std::string value;
};

class ReactionResult : public ReactionInfoBase {
public:
    std::map<std::string, bool> flags;
    std::vector<ResultCondition> conditions;

    // A copy of the first condition of that element, or the empty record.
    ResultCondition findCondition(const std::string& element) const;
    bool isFlagged(const std::string& element) const;
};

class LogicReactionInfo : public TimeHolder {
public:
    LogicReactionInfo() = default;
    LogicReactionInfo(const ReactionSource& sources, const ReactionResult& result,
                      const std::vector<ReactionProperty>& properties);
    static LogicReactionInfo fromSources(const ReactionSource& sources);

    void assign(const LogicReactionInfo& other) { *this = other; }
    std::vector<ReactionProperty> getProperties() const { return properties; }

    // "air,fire = energy"
    std::string toString() const override;

    ReactionSource sources;
    ReactionResult result;
    std::vector<ReactionProperty> properties;
};

// Orders reactions by their source multisets, name by name.
struct ReactionSourceLess {
    bool operator()(const LogicReactionInfo& a, const LogicReactionInfo& b) const;
};

using ReactionSet = std::set<LogicReactionInfo, ReactionSourceLess>;

// Empty the set, then fill it from the file (a file that cannot be read leaves it empty).
void readReactionsXml(const std::string& path, ReactionSet& set);
void readReactionsCsv(const std::string& path, ReactionSet& set);
// The same from the text of such a file; `where` names it in log lines.
void readReactionsXmlText(const std::string& text, ReactionSet& set, const std::string& where);
void readReactionsCsvText(const std::string& text, ReactionSet& set, const std::string& where);

// One CSV line (its fields) as a reaction; false for a line of fewer than three fields.
bool reactionFromCsvFields(const std::vector<std::string>& fields, LogicReactionInfo& reaction);
