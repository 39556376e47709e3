/*
 * Checks named queues of text messages: first in, first out, with a search that can take a text
 * from the middle. One list name is special and holds a single message, so a second add replaces
 * the first and sends an error event, which a recording listener catches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MessageLists.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"

namespace {
class StatRecorder : public EventListener {
public:
    StatRecorder() { EventDispatcher::instance().addListener("event_common_send_stat_cstring", this); }
    bool onEvent(Event* event) override {
        // Sender and data are both read as C strings and copied into one "sender|data" text, so
        // the record doesn't depend on the event afterwards.
        stats.push_back(std::string(static_cast<const char*>(event->sender())) + "|" +
                        static_cast<const char*>(event->data()));
        return false;
    }
    std::vector<std::string> stats;
};
TEST(MessageLists, PopFirstTakesTheFirstAcceptedTextAndKeepsTheOrder) {
    MessageLists lists;
    lists.add("q", "a1");
    lists.add("q", "b1");
    lists.add("q", "a2");
    std::string out = "untouched";
    auto startsWithB = [](const std::string& t) { return t[0] == 'b'; };
    auto startsWithC = [](const std::string& t) { return t[0] == 'c'; };
    // No match and no such list both return false and leave the output argument as it was.
    EXPECT_FALSE(lists.popFirst("q", startsWithC, out));
    EXPECT_FALSE(lists.popFirst("none", startsWithB, out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(lists.popFirst("q", startsWithB, out));
    EXPECT_EQ(out, "b1");
    // Taking b1 from the middle leaves a1 and a2 in their old order.
    EXPECT_EQ(lists.pop("q"), "a1");
    EXPECT_EQ(lists.pop("q"), "a2");
    EXPECT_FALSE(lists.hasMessages("q"));
}

}  // namespace

TEST(MessageLists, ReactionResultHoldsAtMostOneMessage) {
    StatRecorder recorder;
    MessageLists lists;
    lists.add("REACTION_RESULT", "{\"first\":1}");
    EXPECT_TRUE(recorder.stats.empty());
    lists.add("REACTION_RESULT", "{\"second\":2}");
    EXPECT_EQ(recorder.stats, (std::vector<std::string>{"STAT_ERROR|addMessage(REACTION_RESULT)"}));
    EXPECT_EQ(lists.pop("REACTION_RESULT"), "{\"second\":2}");
    EXPECT_FALSE(lists.hasMessages("REACTION_RESULT"));

    // Any other list keeps every text in order, without a report.
    lists.add("REACTION_ELEMENTS", "a");
    lists.add("REACTION_ELEMENTS", "b");
    lists.add("reaction_result", "c");  // names are exact
    lists.add("reaction_result", "d");
    EXPECT_EQ(recorder.stats.size(), 1u);
    EXPECT_EQ(lists.pop("REACTION_ELEMENTS"), "a");
    EXPECT_EQ(lists.pop("REACTION_ELEMENTS"), "b");
    EXPECT_EQ(lists.pop("reaction_result"), "c");
}

TEST(MessageLists, PopClearAndHas) {
    MessageLists lists;
    // A missing list pops as an empty text, just as a stored empty text would, so only hasMessages
    // can tell the two apart.
    EXPECT_EQ(lists.pop("never"), "");
    EXPECT_FALSE(lists.hasMessages("never"));
    lists.clear("never");
    EXPECT_FALSE(lists.hasMessages("never"));

    lists.add("one", "x");
    EXPECT_TRUE(lists.hasMessages("one"));
    EXPECT_EQ(lists.pop("one"), "x");
    EXPECT_FALSE(lists.hasMessages("one"));
    EXPECT_EQ(lists.pop("one"), "");

    lists.add("two", "p");
    lists.add("two", "q");
    lists.clear("two");
    EXPECT_FALSE(lists.hasMessages("two"));
    lists.add("two", "");  // an empty text is still a message
    EXPECT_TRUE(lists.hasMessages("two"));
}
