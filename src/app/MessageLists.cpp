/*
 * Keeps queues of texts in a map by name, appending at the back and taking from the front or by a
 * predicate. Taking the last text erases the entry but clear leaves it, so lookups treat a missing
 * entry and an empty list alike.
 */
#include "app/MessageLists.h"

#include "core/EventDispatcher.h"

namespace {
const char* const kReactionResult = "REACTION_RESULT";
// Heard by the statistics sender: sender and data are plain C texts (statistic name, detail).
const char* const kEventSendStatCString = "event_common_send_stat_cstring";
}  // namespace

void MessageLists::add(const std::string& name, const std::string& text) {
    // The subscript creates the list on the first add.
    std::list<std::string>& list = lists_[name];
    if (name == kReactionResult && !list.empty()) {
        static const char statName[] = "STAT_ERROR";
        static const char statDetail[] = "addMessage(REACTION_RESULT)";
        // The arrays are static, so the pointers outlive this call. Listeners must not write
        // through them, since the cast only removes const from constant data.
        EventDispatcher::instance().post(kEventSendStatCString, const_cast<char*>(statName),
                                         const_cast<char*>(statDetail));
        // The listener may have touched the lists; look the entry up again.
        lists_[name].clear();
        lists_[name].push_back(text);
        return;
    }
    list.push_back(text);
}

std::string MessageLists::pop(const std::string& name) {
    auto it = lists_.find(name);
    if (it == lists_.end()) return std::string();
    if (it->second.empty()) return std::string();
    std::string text = it->second.front();
    it->second.pop_front();
    if (it->second.empty()) lists_.erase(it);
    return text;
}

bool MessageLists::popFirst(const std::string& name,
                            const std::function<bool(const std::string&)>& wanted, std::string& out) {
    auto it = lists_.find(name);
    if (it == lists_.end()) return false;
    for (auto text = it->second.begin(); text != it->second.end(); ++text) {
        if (!wanted(*text)) continue;
        out = *text;
        // The erased iterator is invalid from here on, so the loop must be left at once.
        it->second.erase(text);
        if (it->second.empty()) lists_.erase(it);
        return true;
    }
    return false;
}

void MessageLists::clear(const std::string& name) {
    auto it = lists_.find(name);
    if (it != lists_.end()) it->second.clear();
}

bool MessageLists::hasMessages(const std::string& name) const {
    auto it = lists_.find(name);
    return it != lists_.end() && !it->second.empty();
}
