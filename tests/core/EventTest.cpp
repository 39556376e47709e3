/*
 * Checks how an event labels its payload and hands it back. The first test builds events from
 * different payload types, pairs each with the kind it should report, and puts the same questions
 * to each, so an accessor that answers for a foreign kind fails just as a silent one does. The
 * second test covers records, where the caller names the type to read and a mismatch gives null.
 */
#include "core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/JEvent.h"
#include "gui/Layout.h"
#include "utils/json/JsonDocument.h"

// Every payload says its kind, and each accessor answers only for its own kind: a listener
// that reads the kind it expects gets null (or 0) for any other payload.
TEST(Event, EachPayloadAnswersOnlyThroughItsOwnKind) {
    const std::string text = "t";
    const std::vector<std::string> list{"play"};
    Layout page;
    Widget object;
    JEvent json("e", nullptr, "{\"a\":1}");
    // A null payload pointer counts as no payload, so the second event must report the same kind
    // as the first. A std::string pointer gives Text while a plain literal gives CText.
    Event none("e", nullptr), null("e", nullptr, nullptr), textEvent("e", nullptr, &text),
        cText("e", nullptr, "c"), listEvent("e", nullptr, &list), pageEvent("e", nullptr, &page),
        objectEvent("e", nullptr, static_cast<im::FactoryObject*>(&object)), number("e", nullptr, int64_t(42)),
        recordEvent("e", nullptr, eventRecord(&list));

    struct Row {
        const Event* event;
        Event::Kind kind;
    };
    const Row rows[] = {{&none, Event::Kind::None},         {&null, Event::Kind::None},
                        {&textEvent, Event::Kind::Text},    {&cText, Event::Kind::CText},
                        {&listEvent, Event::Kind::StringList}, {&pageEvent, Event::Kind::Page},
                        {&objectEvent, Event::Kind::Object}, {&number, Event::Kind::Integer},
                        {&json, Event::Kind::Json},          {&recordEvent, Event::Kind::Record}};
    for (const Row& row : rows) {
        // The checks below sit on the same lines for each row, so the trace adds the number of the
        // expected kind to a failure.
        SCOPED_TRACE(static_cast<int>(row.kind));
        const Event& e = *row.event;
        EXPECT_EQ(e.kind(), row.kind);
        EXPECT_EQ(e.text() != nullptr, row.kind == Event::Kind::Text);
        EXPECT_EQ(e.cText() != nullptr, row.kind == Event::Kind::CText);
        EXPECT_EQ(e.stringList() != nullptr, row.kind == Event::Kind::StringList);
        EXPECT_EQ(e.page() != nullptr, row.kind == Event::Kind::Page);
        EXPECT_EQ(e.object() != nullptr, row.kind == Event::Kind::Object);
        EXPECT_EQ(e.json() != nullptr, row.kind == Event::Kind::Json);
        // An integer has no null, so 0 stands for "not mine"; 42 is used because a payload of 0
        // would look the same.
        EXPECT_EQ(e.integer(), row.kind == Event::Kind::Integer ? 42 : 0);
        EXPECT_EQ(e.record<std::vector<std::string>>() != nullptr, row.kind == Event::Kind::Record);
    }
    EXPECT_EQ(pageEvent.page(), &page);
    EXPECT_EQ(*listEvent.stringList(), list);
    EXPECT_EQ(json.json(), json.document());
}

// A record of a higher layer reads back only as the type it was posted as.
TEST(Event, RecordReadsBackOnlyAsItsOwnType) {
    struct Element { int id = 7; };
    struct Reaction { int id = 9; };
    const Element element;
    Event event("e", nullptr, eventRecord(&element));
    // The record was posted through a pointer to const, yet it reads back both with and without
    // const in the requested type.
    ASSERT_NE(event.record<const Element>(), nullptr);
    EXPECT_EQ(event.record<Element>()->id, 7);
    EXPECT_EQ(event.record<Reaction>(), nullptr);
    EXPECT_EQ(event.record<int>(), nullptr);
    // A typed null pointer is treated like a missing payload: the kind is None, not Record.
    Event none("e", nullptr, eventRecord(static_cast<Element*>(nullptr)));
    EXPECT_EQ(none.kind(), Event::Kind::None);
    EXPECT_EQ(none.record<Element>(), nullptr);
}
