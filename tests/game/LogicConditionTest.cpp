/*
 * Checks how logic conditions are read from XML, searched, reset, saved and restored. All tests
 * but the base-class one build their map through readFrom, which registers the classes, parses the
 * text and returns the conditions keyed by id. The map is ordered by id text, and both the search
 * for a fulfilled condition and the saved output follow that order. The completed marks on a
 * condition's commands are the state that moves through save and load, and flags makes them
 * comparable as text. SwitchCondition::on is shared by all tests, so whoever turns it off must
 * turn it on again.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "game/LogicCondition.h"
#include "title/TitleRegistry.h"
#include "game/GameRegistry.h"

namespace {

// A condition that is true while its switch is on and saves one attribute of its own.
class SwitchCondition : public LogicCondition {
public:
    // Static because the factory creates the objects from a class name: a test can flip every
    // instance at once without holding a pointer to it.
    static bool on;
    // Counts the call even when the switch is off, so a test can tell "asked and refused" from
    // "not asked".
    bool check() override {
        ++checks;
        return on;
    }
    void saveState(TiXmlElement* element) const override { element->SetAttribute("seen", "yes"); }
    // Attribute returns null when "seen" is absent, and a std::string must not be assigned null,
    // hence the fallback to an empty text.
    void loadState(const TiXmlElement* element) override {
        const char* seen = element->Attribute("seen");
        loadedSeen = seen ? seen : "";
    }
    // Per object, unlike the switch, so that one condition's calls can be watched alone.
    int checks = 0;
    std::string loadedSeen;
};
bool SwitchCondition::on = true;

// The factory can create this by name, but it is no LogicCondition, so the reader has to drop it
// after creation rather than fail to find the class.
class NotACondition : public im::FactoryObject {};

// Runs again on each readFrom call, so registering a name that is already there has to be
// harmless.
void registerTestClasses() {
    registerConditionClasses();
    IM_REGISTER_CLASS("test_switch", SwitchCondition);
    IM_REGISTER_CLASS("test_not_a_condition", NotACondition);
}

// The XML document is local and gone on return, so the conditions in the map must own copies of
// the texts they keep.
ConditionMap readFrom(const std::string& xml) {
    registerTestClasses();
    TiXmlDocument document;
    document.Parse(xml.c_str());
    ConditionMap map;
    readConditions(document.RootElement(), map);
    return map;
}

// One character per command in command order, '1' for completed: with only the second of two
// commands done the result is "01".
std::string flags(const LogicCondition& condition) {
    std::string out;
    for (const Command& c : condition.commands) out += c.completed ? '1' : '0';
    return out;
}

}  // namespace

// A condition without an id gets "_" and its index among the children. Here "a" is child 0 and "b"
// is child 2, so they become "_0" and "_2". The later condition that asks for "_2" by name finds
// it taken and is dropped, as are the entries with no class, an unknown class, a class of the
// wrong type or another tag.
TEST(LogicConditions, ReadAssignsIdsByChildIndexAndSkipsWhatIsNoCondition) {
    ConditionMap map = readFrom(R"(<Actions>
        <Condition class="initial" cmd="a"/>
        <Condition cmd="no class"/>
        <Condition class="INITIAL" cmd="b"/>
        <Condition class="unknown_class" cmd="c"/>
        <Condition class="test_not_a_condition" cmd="d"/>
        <Condition class="initial" id="_2" cmd="taken"/>
        <Other class="initial" cmd="e"/>
        <Condition class="Initial" id="named" cmd="f"/>
    </Actions>)");
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("_0")->commands.at(0).name, "a");
    EXPECT_EQ(map.at("_2")->commands.at(0).name, "b");   // the skipped second child still counted
    EXPECT_EQ(map.at("named")->commands.at(0).name, "f");
    // The class was written "INITIAL", so this shows that the letter case of class names does not
    // matter.
    EXPECT_NE(dynamic_cast<Conditions::Initial*>(map.at("_2").get()), nullptr);
}

// The condition's own cmd comes first, then the actions in document order; an action without cmd
// adds nothing. Within a command, the param attribute comes before the Param children, giving
// "Groups", "extra".
TEST(LogicConditions, CommandsComeFromTheElementThenItsActions) {
    ConditionMap map = readFrom(R"(<Actions>
        <Condition class="initial" id="c1" cmd="layout" param="Groups" handler="h" tag="t">
            <Param value="extra"/>
            <Action cmd="msg_box" param="HELLO" id="a1"/>
            <Action param="no cmd"/>
            <Action cmd="next" id="a2"><Param value="p2"/></Action>
        </Condition>
        <Condition class="initial" id="c2"><Action cmd="only"/></Condition>
    </Actions>)");
    const LogicCondition& c1 = *map.at("c1");
    ASSERT_EQ(c1.commands.size(), 3u);
    EXPECT_EQ(c1.commands[0].name, "layout");
    EXPECT_EQ(c1.commands[0].id, "c1");   // the condition's id is its own command's id
    EXPECT_EQ(c1.commands[0].params, (std::vector<std::string>{"Groups", "extra"}));
    EXPECT_EQ(c1.commands[0].handler, "h");
    EXPECT_EQ(c1.commands[0].tag, "t");
    EXPECT_EQ(c1.commands[1].id, "a1");
    EXPECT_EQ(c1.commands[2].params, (std::vector<std::string>{"p2"}));
    EXPECT_EQ(map.at("c2")->commands.size(), 1u);
    EXPECT_EQ(flags(c1), "000");
}

// Conditions are tried in id order, and both completed ones and those whose check fails are passed
// over.
TEST(LogicConditions, FulfilledConditionInIdOrderSkippingCompletedOnes) {
    // Set explicitly because the switch is static and this test must not depend on what ran before
    // it.
    SwitchCondition::on = true;
    ConditionMap map = readFrom(R"(<Actions>
        <Condition class="test_switch" id="_2" cmd="two"/>
        <Condition class="test_switch" id="_10" cmd="ten"/>
        <Condition class="test_switch" id="empty"/>
    </Actions>)");
    // Ids compare as text, not as numbers: "_10" sorts before "_2" because '1' is less than '2'.
    EXPECT_EQ(findFulfilledCondition(map), map.at("_10").get());
    map.at("_10")->completeCommands();
    auto* ten = static_cast<SwitchCondition*>(map.at("_10").get());
    const int checksBefore = ten->checks;
    EXPECT_EQ(findFulfilledCondition(map), map.at("_2").get());
    EXPECT_EQ(ten->checks, checksBefore);   // a completed condition is not asked
    map.at("_2")->completeCommands();
    // the one without commands is completed from the start and never found
    EXPECT_TRUE(map.at("empty")->isCompleted());
    EXPECT_EQ(findFulfilledCondition(map), nullptr);
    SwitchCondition::on = false;
    // Now "_2" is open again but its check fails, so being uncompleted alone is not enough to be
    // found.
    map.at("_2")->resetCommands();
    EXPECT_EQ(findFulfilledCondition(map), nullptr);
    SwitchCondition::on = true;
}

// With true, only the conditions of the initial class lose their marks and "s" stays at "1"; with
// false, all are reset.
TEST(LogicConditions, ResetOnlyInitialOrAll) {
    ConditionMap map = readFrom(R"(<Actions>
        <Condition class="initial" id="i" cmd="a"/>
        <Condition class="test_switch" id="s" cmd="b"/>
    </Actions>)");
    for (auto& e : map) e.second->completeCommands();
    resetConditions(map, true);
    EXPECT_EQ(flags(*map.at("i")), "0");
    EXPECT_EQ(flags(*map.at("s")), "1");
    resetConditions(map, false);
    EXPECT_EQ(flags(*map.at("s")), "0");
    clearConditions(map);
    EXPECT_TRUE(map.empty());
}

// The output is sorted by id, so "a" precedes "b" although it was read second. A command without
// an id is written without that attribute, and the condition's own saved attributes stand beside
// its id.
TEST(LogicConditions, SavedStateWritesEveryConditionInOrder) {
    ConditionMap map = readFrom(R"(<Actions>
        <Condition class="test_switch" id="b" cmd="x"><Action cmd="y" id="y1"/></Condition>
        <Condition class="initial" id="a"><Action cmd="z"/></Condition>
    </Actions>)");
    map.at("b")->commands[1].completed = true;
    TiXmlElement parent("Actions");
    saveConditions(map, &parent);
    TiXmlPrinter printer;
    // Drops indentation and line breaks, so the printed text can be compared exactly.
    printer.SetStreamPrinting();
    parent.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()),
              "<Actions><Condition id=\"a\"><Command completed=\"0\" /></Condition>"
              "<Condition id=\"b\" seen=\"yes\"><Command id=\"b\" completed=\"0\" />"
              "<Command id=\"y1\" completed=\"1\" /></Condition></Actions>");

    // A fresh map from the same definition starts at "00", so the "01" below can only come from
    // the saved state.
    ConditionMap again = readFrom(R"(<Actions>
        <Condition class="test_switch" id="b" cmd="x"><Action cmd="y" id="y1"/></Condition>
        <Condition class="initial" id="a"><Action cmd="z"/></Condition>
    </Actions>)");
    loadConditions(&parent, again);
    EXPECT_EQ(flags(*again.at("b")), "01");
    EXPECT_EQ(static_cast<SwitchCondition*>(again.at("b").get())->loadedSeen, "yes");
}

// The first saved Command decides how the rest are matched. If it has no id, matching goes by
// position and later ids are ignored: in the third row "c3" stands second and marks the second
// command, giving "110". If it has an id, matching goes by id. Surplus commands are dropped.
TEST(LogicConditions, LoadStateByIdOrByPosition) {
    const char* episode = R"(<Actions>
        <Condition class="initial" id="c"><Action cmd="a" id="a"/><Action cmd="b" id="b"/><Action cmd="c" id="c3"/></Condition>
        <Condition class="initial" id="other"><Action cmd="x"/></Condition>
    </Actions>)";
    // saved state of condition "c"; the expected flags of its three commands from "000"
    struct Case {
        const char* saved;
        const char* expected;
    };
    const Case cases[] = {
        // by position: the first Command has no id
        {R"(<Command completed="1"/><Command completed="1"/>)", "110"},
        {R"(<Command completed="1"/><Command/><Command completed="1"/>)", "101"},
        {R"(<Command completed="1"/><Command id="c3" completed="1"/>)", "110"},
        {R"(<Command completed="1"/><Command completed="1"/><Command completed="1"/><Command completed="1"/>)", "111"},
        // by id: a later Command without id is ignored, unknown ids too
        {R"(<Command id="b" completed="1"/><Command completed="1"/>)", "010"},
        {R"(<Command id="c3" completed="1"/><Command id="zzz" completed="1"/><Command id="a"/>)", "001"},
        // "completed" must be wholly a number that is not 0
        {R"(<Command id="a" completed="1x"/><Command id="b" completed="2"/><Command id="c3" completed=""/>)", "010"},
        {R"(<Command completed="1"/><Command completed="0"/><Command completed="-1"/>)", "101"},
    };
    for (const Case& c : cases) {
        ConditionMap map = readFrom(episode);
        // Completed beforehand, so that any saved entry wrongly applied to it would show as "0".
        map.at("other")->completeCommands();
        TiXmlDocument saved;
        // Besides "c", the saved text holds a condition with an unknown id and one with no id,
        // both with completed 0; neither may touch the map.
        saved.Parse((std::string("<Actions><Condition id=\"c\">") + c.saved +
                     "</Condition><Condition id=\"gone\"><Command completed=\"0\"/></Condition>"
                     "<Condition><Command completed=\"0\"/></Condition></Actions>").c_str());
        loadConditions(saved.RootElement(), map);
        EXPECT_EQ(flags(*map.at("c")), c.expected) << c.saved;
        EXPECT_EQ(flags(*map.at("other")), "1") << c.saved;
    }
}

// Without commands the base class counts as completed, and its check is false, so it can never be
// the fulfilled one. The initial condition is the one whose check is true.
TEST(LogicConditions, BaseBehaviour) {
    LogicCondition base;
    EXPECT_FALSE(base.check());
    EXPECT_EQ(base.progressText(), "");
    EXPECT_TRUE(base.isCompleted());
    base.load(nullptr);
    base.finish();
    EXPECT_EQ(base.findCommand("x"), nullptr);
    Conditions::Initial initial;
    EXPECT_TRUE(initial.check());
    EXPECT_EQ(initial.progressText(), "");
}

// Matching by id alone would lose the actions without ids in "own" and would send both "x" entries
// of "rep" to the same command.
TEST(LogicConditions, SaveAndLoadKeepEveryFlagOfMixedAndRepeatedIds) {
    // a condition carrying its own command (so the first saved command has the condition's
    // id) followed by actions without ids, and a condition whose actions repeat an id
    const char* episode = R"(<Actions>
        <Condition class="initial" id="own" cmd="first"><Action cmd="second"/><Action cmd="third"/></Condition>
        <Condition class="initial" id="rep"><Action cmd="a" id="x"/><Action cmd="b" id="x"/><Action cmd="c" id="y"/></Condition>
    </Actions>)";
    // Both conditions have three commands, so each pattern needs three characters; a longer
    // condition would index past its end.
    for (const char* pattern : {"011", "101", "110", "001", "100"}) {
        ConditionMap map = readFrom(episode);
        for (auto& entry : map)
            for (size_t i = 0; i < entry.second->commands.size(); ++i)
                entry.second->commands[i].completed = pattern[i] == '1';
        TiXmlElement saved("Actions");
        saveConditions(map, &saved);
        ConditionMap again = readFrom(episode);
        loadConditions(&saved, again);
        EXPECT_EQ(flags(*again.at("own")), pattern);
        EXPECT_EQ(flags(*again.at("rep")), pattern);
    }
}
