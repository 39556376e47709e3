/*
 * Checks events whose payload is a JSON document parsed from text. The tests build such events
 * directly, read lists of them from XML, and send them through the shared dispatcher to a listener
 * that records what arrives. Empty or malformed text still gives a document, so a listener can
 * read data() without a null check.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/JEvent.h"
#include "utils/json/JsonDocument.h"

namespace {
class PayloadReader : public EventListener {
public:
    bool onEvent(Event* event) override {
        // data() is untyped, so this cast holds only for events that carry a JsonDocument;
        // register the reader for no other names.
        auto* doc = static_cast<JsonDocument*>(event->data());
        texts.push_back(event->name() + " " + doc->toJson());
        senders.push_back(event->sender());
        // dispatch passes this result on, which is what the tests expect as true.
        return true;
    }
    std::vector<std::string> texts;
    std::vector<void*> senders;
};
}  // namespace

TEST(JEvent, DataIsTheParsedDocument) {
    JEvent empty("e_empty", nullptr, "");
    ASSERT_NE(empty.data(), nullptr);
    EXPECT_EQ(empty.data(), empty.document());
    EXPECT_TRUE(empty.document()->isEmpty());
    EXPECT_EQ(empty.document()->getErrorDescription(), nullptr);

    JEvent progress("event_application_progress_loading", nullptr, "{\"val\":0.5}");
    EXPECT_FLOAT_EQ(progress.document()->getMember("val").asFloat(), 0.5f);

    // Not JSON: still a document, carrying its parse error.
    JEvent broken("e_broken", nullptr, "{\"val\":");
    ASSERT_NE(broken.data(), nullptr);
    EXPECT_NE(broken.document()->getErrorDescription(), nullptr);
}

TEST(JEvent, ReadsEventListsFromXml) {
    TiXmlDocument doc;
    doc.Parse(
        "<Button>"
        "  <Event id='e_first'>{\"a\":1}</Event>"
        "  <Event>{\"skipped\":1}</Event>"
        "  <Click cmd='x'/>"
        "  <Event id=''>{}</Event>"
        "  <Event id='e_second'/>"
        "</Button>");
    // Only the address matters: it serves as a recognizable sender.
    int sender = 0;
    std::vector<JEvent*> raw;
    readEventList(doc.RootElement(), raw, &sender);
    // A null element adds nothing and leaves the events already read in place.
    readEventList(nullptr, raw, &sender);
    // The list holds raw pointers that the caller must delete, so they are handed to unique_ptr at
    // once.
    std::vector<std::unique_ptr<JEvent>> events(raw.begin(), raw.end());
    // Of the four Event elements, the one without an id and the one with an empty id are skipped.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->name(), "e_first");
    EXPECT_EQ(events[0]->document()->getMember("a").asInt(), 1);
    EXPECT_EQ(events[1]->name(), "e_second");
    EXPECT_TRUE(events[1]->document()->isEmpty());

    // An event read once can be dispatched any number of times.
    PayloadReader reader;
    EventDispatcher::instance().addListener("e_first", &reader);
    EXPECT_TRUE(EventDispatcher::instance().dispatch(events[0].get()));
    EXPECT_TRUE(EventDispatcher::instance().dispatch(events[0].get()));
    EXPECT_EQ(reader.texts.size(), 2u);
    EXPECT_EQ(reader.senders[0], &sender);
}

TEST(JEvent, PostReactionFailed) {
    PayloadReader reader;
    // This runs before the reader is registered, so the single text counted below comes from the
    // second call.
    EXPECT_FALSE(postReactionFailed(nullptr, "{}"));
    EventDispatcher::instance().addListener("event_element_reaction_failed", &reader);
    int playField = 0;
    EXPECT_TRUE(postReactionFailed(&playField, "{\"first\":\"fire\",\"second\":\"water\"}"));
    ASSERT_EQ(reader.texts.size(), 1u);
    EXPECT_NE(reader.texts[0].find("\"fire\""), std::string::npos);
    EXPECT_EQ(reader.senders[0], &playField);
}
