#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/JEvent.h"
#include "gui/EventSwitchWidget.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

class Log : public EventListener {
public:
    bool onEvent(Event* event) override {
        std::string entry = event->name();
        if (JEvent* j = dynamic_cast<JEvent*>(event)) entry += " " + std::to_string(j->document()->getMember("n").asInt());
        entries.push_back(entry);
        return false;
    }
    std::vector<std::string> entries;
};

void load(Widget& w, const std::string& text) {
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.RootElement()) << text;
    w.loadXml("base.xml", doc.RootElement());
}

const char* const kSwitch =
    "<EventSwitchWidget event=\"sw_control\">"
    "  <Case id=\"sw_case\" group=\"g\"/>"
    "  <Case id=\"sw_missing\" group=\"nowhere\"/>"
    "  <Case group=\"g\"/>"
    "  <Group id=\"g\"><Event id=\"sw_out\">{\"n\":1}</Event><Event id=\"sw_out\">{\"n\":2}</Event></Group>"
    "</EventSwitchWidget>";

void post(const std::string& name, const std::string& json) {
    JEvent event(name, nullptr, json);
    EventDispatcher::instance().dispatch(&event);
}

TEST(EventSwitchWidget, IgnoresCasesUntilEnabledByABooleanTrue) {
    Log log;
    EventDispatcher::instance().addListener("sw_out", &log);
    EventSwitchWidget sw;
    load(sw, kSwitch);
    EXPECT_EQ(sw.getCases().size(), 2u);  // the case without an id is ignored
    sw.prepare();

    post("sw_case", "{}");
    EXPECT_TRUE(log.entries.empty());
    post("sw_control", "{\"enable\":1}");  // a number is not the boolean true
    post("sw_case", "{}");
    EXPECT_TRUE(log.entries.empty());
    post("sw_control", "{\"enable\":true}");
    EXPECT_TRUE(sw.isEnabled());
    post("sw_case", "{}");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"sw_out 1", "sw_out 2"}));
    post("sw_missing", "{}");  // a missing group does nothing
    EXPECT_EQ(log.entries.size(), 2u);

    post("sw_control", "{}");
    EXPECT_FALSE(sw.isEnabled());
    post("sw_control", "{\"enable\":true}");
    sw.deactivate();  // no longer listening
    post("sw_case", "{}");
    EXPECT_EQ(log.entries.size(), 2u);
}

TEST(EventSwitchWidget, ACaseThatIsAlsoTheControlPostsBeforeSwitching) {
    Log log;
    EventDispatcher::instance().addListener("sw_out", &log);
    EventSwitchWidget sw;
    load(sw,
         "<EventSwitchWidget event=\"sw_both\" enable=\"1\">"
         "  <Case id=\"sw_both\" group=\"g\"/>"
         "  <Group id=\"g\"><Event id=\"sw_out\">{\"n\":7}</Event></Group>"
         "</EventSwitchWidget>");
    sw.prepare();
    post("sw_both", "{\"enable\":false}");  // posts while still enabled, then switches off
    EXPECT_EQ(log.entries, (std::vector<std::string>{"sw_out 7"}));
    EXPECT_FALSE(sw.isEnabled());
    post("sw_both", "{\"enable\":true}");
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_TRUE(sw.isEnabled());
}

TEST(EventSwitchWidget, ALaterGroupReplacesTheEarlierOne) {
    Log log;
    EventDispatcher::instance().addListener("sw_out", &log);
    EventSwitchWidget sw;
    load(sw, kSwitch);
    load(sw, "<EventSwitchWidget enable=\"1\"><Group id=\"g\"><Event id=\"sw_out\">{\"n\":3}</Event></Group></EventSwitchWidget>");
    EXPECT_EQ(sw.getControlEvent(), "sw_control");  // kept when absent
    sw.prepare();
    post("sw_case", "{}");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"sw_out 3"}));
}

}  // namespace

namespace {

// Counts what it hears and may run an action on each event.
class Counter : public EventListener {
public:
    bool onEvent(Event*) override {
        ++count;
        if (action) action();
        return false;
    }
    int count = 0;
    std::function<void()> action;
};

}  // namespace

// Event loops written in layout data end: a group that posts its own case (twice per step, so
// an unbounded loop would also multiply), and two switches posting each other's cases. The
// bus cuts the chain at its nesting bound; the stack and the number of posts stay small.
TEST(EventSwitchWidget, LoopsThroughItsOwnOrAnotherSwitchsCasesEnd) {
    struct Case {
        const char* what;
        std::vector<std::string> switches;
    };
    const Case cases[] = {
        {"a group posting its own case",
         {"<EventSwitchWidget enable='1'><Case id='sw_loop' group='g'/>"
          "<Group id='g'><Event id='sw_loop'/><Event id='sw_loop'/></Group></EventSwitchWidget>"}},
        {"two switches posting each other's cases",
         {"<EventSwitchWidget enable='1'><Case id='sw_ping' group='g'/>"
          "<Group id='g'><Event id='sw_loop'/><Event id='sw_pong'/></Group></EventSwitchWidget>",
          "<EventSwitchWidget enable='1'><Case id='sw_pong' group='g'/>"
          "<Group id='g'><Event id='sw_loop'/><Event id='sw_ping'/></Group></EventSwitchWidget>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counter counter;
        EventDispatcher::instance().addListener("sw_loop", &counter);
        std::vector<std::unique_ptr<EventSwitchWidget>> switches;
        for (const std::string& xml : c.switches) {
            switches.emplace_back(new EventSwitchWidget());
            load(*switches.back(), xml);
            switches.back()->prepare();
        }
        post(c.switches.size() == 1 ? "sw_loop" : "sw_ping", "{}");
        EXPECT_GT(counter.count, 0);
        EXPECT_LE(counter.count, 2 * EventDispatcher::kMaxDepth);

        // the bus works normally again afterwards
        counter.count = 0;
        EventDispatcher::instance().removeListener(switches.front().get());
        post("sw_loop", "{}");
        EXPECT_EQ(counter.count, 1);
    }
}

// A listener of one of the group's events deletes the switch (and with it the group being
// posted): the rest of the group is not posted and nothing touches the freed switch.
TEST(EventSwitchWidget, AGroupEventWhoseListenerDeletesTheSwitchEndsThePosting) {
    Widget page("page");
    EventSwitchWidget* sw = new EventSwitchWidget();
    load(*sw,
         "<EventSwitchWidget enable='1'><Case id='sw_go' group='g'/>"
         "<Group id='g'><Event id='sw_first'/><Event id='sw_second'/></Group></EventSwitchWidget>");
    sw->setOwned(true);
    page.addChild(sw, 0, true);
    sw->prepare();
    Counter first, second;
    first.action = [&] { page.removeChild(sw); };
    EventDispatcher::instance().addListener("sw_first", &first);
    EventDispatcher::instance().addListener("sw_second", &second);
    post("sw_go", "{}");
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 0);
    EXPECT_TRUE(page.children().empty());
}
