#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "gui/EventDispatcher.h"
#include "gui/EventListener.h"
#include "gui/EventSwitchWidget.h"
#include "gui/JEvent.h"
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
