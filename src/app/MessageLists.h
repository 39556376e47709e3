#pragma once
// Named first-in-first-out lists of texts (usually JSON) through which a screen hands data to
// the screen that follows it ("REACTION_ELEMENTS", "REACTION_RESULT") and buttons append
// their click entries. "REACTION_RESULT" holds at most one text: a second add replaces an
// unread one and reports the statistic "STAT_ERROR". Main thread only.
#include <functional>
#include <list>
#include <map>
#include <string>

class MessageLists {
public:
    void add(const std::string& name, const std::string& text);
    // The first text of the list, removed; empty when there is none. A list emptied this way
    // loses its entry.
    std::string pop(const std::string& name);
    // The first text of the list that `wanted` accepts, removed; the texts before and after
    // it stay in order. False (and `out` untouched) when no text is accepted.
    bool popFirst(const std::string& name, const std::function<bool(const std::string&)>& wanted,
                  std::string& out);
    // Empties the list when the name has one (the entry stays).
    void clear(const std::string& name);
    bool hasMessages(const std::string& name) const;

private:
    std::map<std::string, std::list<std::string>> lists_;
};
