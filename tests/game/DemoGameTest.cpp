// The demo game's definition in data/: its shape, its consistency and its translations, and
// the JSON the qz_gamedump tool prints for it.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GameWorld.h"
#include "TempDir.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/PackageList.h"
#include "game/SaveConverterCommon.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "title/TitleRegistry.h"
#include "desktop/SteamDevice.h"
#include "utils/Base64.h"
#include "utils/Quotes.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "game/GameRegistry.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

class DemoGame : public ::testing::Test {
protected:
    void SetUp() override {
        registerConditionClasses();
        packages.readPackages(kData + "/tessel_zorvan.xml");
    }
    PackageList packages;
};

std::set<std::string> translatedKeys(const std::string& language) {
    TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile((kData + "/localization/" + language + "/game_elements.xml").c_str()));
    std::set<std::string> keys;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* s = root ? root->FirstChildElement("String") : nullptr; s;
         s = s->NextSiblingElement("String")) {
        if (s->Attribute("name") && s->GetText()) keys.insert(s->Attribute("name"));
    }
    return keys;
}

}  // namespace

TEST_F(DemoGame, PackagesAndChains) {
    EXPECT_EQ(packages.copyNames(), (std::vector<std::string>{"bejoined", "main_game_1", "main_game_2", "matchtrix",
                                                              "puzzle_snow", "quest_lost"}));
    EXPECT_EQ(packages.getChainOf("main_game_2", true), (std::vector<std::string>{"main_game_1", "main_game_2"}));
    EXPECT_EQ(packages.getChainOf("quest_lost", true), (std::vector<std::string>{"quest_lost"}));
    EXPECT_EQ(packages.getFirstGameName(), "main_game_1");
    EXPECT_TRUE(packages.getEpisode("main_game_1")->unlocked);
    EXPECT_FALSE(packages.getEpisode("main_game_2")->unlocked);
    EXPECT_EQ(packages.getEpisode("main_game_2")->inheritProgress, "main_game_1");
    EXPECT_EQ(packages.getEpisode("quest_lost")->gameType, "quest");
    // the locked quest and the locked mini game are offered for mana, each naming itself
    for (const char* offered : {"quest_lost", "bejoined"}) {
        JsonDocument params(packages.getEpisode(offered)->getOr("unlock_params", ""));
        EXPECT_EQ(params.getMember("game").asString(), offered);
        EXPECT_FALSE(packages.getEpisode(offered)->unlocked);
    }
    EXPECT_TRUE(packages.getEpisode("matchtrix")->unlocked);
    EXPECT_EQ(packages.getEpisode("matchtrix")->gameType, "minigame");
    EXPECT_EQ(packages.getEpisode("main_game_1")->gameType, "main");
    EXPECT_EQ(packages.getEpisode("puzzle_snow")->gameType, "puzzle");
}

TEST_F(DemoGame, EpisodesAreCompleteAndConsistent) {
    SteamDevice device;
    std::set<std::string> operators;
    bool property = false, consumable = false, adultGroup = false, startCount = false;
    size_t reactions = 0;
    for (const std::string& name : packages.copyNames()) {
        SCOPED_TRACE(name);
        const LogicEpisode& e = *packages.getEpisode(name);
        // saves are stored encoded; an empty layout is the default play page, puzzles have theirs
        EXPECT_TRUE(device.isEncodedFile(e.saveName)) << e.saveName;
        EXPECT_TRUE(e.layout.empty() || e.layout == "Groups" || (e.gameType == "puzzle" && e.layout == "Puzzle"));
        EXPECT_FALSE(e.startElements.empty());
        EXPECT_FALSE(e.actions.empty());
        EXPECT_FALSE(e.getOr("gameName", "").empty());
        reactions += e.reactions.size();
        for (const auto& g : e.elements.groups) adultGroup = adultGroup || g.second.adult;
        for (const auto& el : e.elements.elements) {
            consumable = consumable || el.second.consumable;
            startCount = startCount || el.second.count > 1;
        }
        // every name of every reaction is defined, and every element can be made from the
        // start elements
        std::set<std::string> open(e.startElements.begin(), e.startElements.end());
        for (const LogicReactionInfo& r : e.reactions) {
            for (const std::string& n : r.sources.names) EXPECT_NE(e.elements.find(n), nullptr) << n;
            for (const std::string& n : r.result.names) EXPECT_NE(e.elements.find(n), nullptr) << n;
            EXPECT_FALSE(r.result.names.empty()) << r.toString();
            for (const ResultCondition& c : r.result.conditions) {
                operators.insert(c.op);
                EXPECT_NE(e.elements.find(c.argument), nullptr) << c.argument;
            }
            property = property || !r.properties.empty();
        }
        for (bool grew = true; grew;) {
            grew = false;
            for (const LogicReactionInfo& r : e.reactions) {
                bool ready = true;
                for (const std::string& n : r.sources.names) ready = ready && open.count(n);
                if (!ready) continue;
                for (const std::string& n : r.result.names) grew = open.insert(n).second || grew;
            }
        }
        for (const auto& el : e.elements.elements) EXPECT_EQ(open.count(el.first), 1u) << el.first << " cannot be made";
    }
    EXPECT_EQ(operators, (std::set<std::string>{"-+", "--", "-?", "-!"}));
    EXPECT_TRUE(property);
    EXPECT_TRUE(consumable);
    EXPECT_TRUE(adultGroup);
    EXPECT_TRUE(startCount);
    EXPECT_GE(reactions, 40u);

    const LogicEpisode& main2 = *packages.getEpisode("main_game_2");
    EXPECT_GE(main2.elements.elements.size(), 30u);
    EXPECT_LE(main2.elements.elements.size(), 40u);
    EXPECT_GE(main2.elements.groups.size(), 6u);
    EXPECT_LE(main2.elements.groups.size(), 8u);
}

TEST_F(DemoGame, EveryNameIsTranslated) {
    for (const char* language : {"EN", "RU"}) {
        std::set<std::string> keys = translatedKeys(language);
        for (const std::string& name : packages.copyNames()) {
            const LogicEpisode& e = *packages.getEpisode(name);
            EXPECT_EQ(keys.count(e.getOr("gameName", "")), 1u) << language << " " << name;
            for (const auto& el : e.elements.elements) EXPECT_EQ(keys.count(el.first), 1u) << language << " " << el.first;
            for (const auto& g : e.elements.groups) EXPECT_EQ(keys.count(g.first), 1u) << language << " " << g.first;
            for (const auto& a : e.actions)
                for (const Command& c : a.second->commands)
                    if (c.name == "set_status") {
                        EXPECT_EQ(keys.count(c.params.at(0)), 1u) << c.params.at(0);
                    }
        }
    }
}

TEST_F(DemoGame, EveryElementHasAnEncyclopediaQuoteInEachLanguage) {
    // the encyclopedia's article of an element is its name, picture and quotes: one without a
    // quote is an empty page
    for (const char* language : {"EN", "RU"}) {
        std::set<std::string> characters;
        QuoteTable table;
        Quotes::loadKeyTable(kData + "/localization/" + language + "/encyclopedia_messages.txt", characters, table,
                             true);
        for (const std::string& name : packages.copyNames()) {
            for (const auto& el : packages.getEpisode(name)->elements.elements) {
                const std::vector<QuoteRecord> records = Quotes::findRecords(table, el.first);
                EXPECT_FALSE(records.empty()) << language << ": no quote for " << el.first << " of " << name;
                for (const QuoteRecord& r : records)
                    EXPECT_TRUE(!r.text.empty() && !r.author.empty()) << language << " " << el.first;
            }
        }
    }
}

TEST_F(DemoGame, EveryInitialOfTheElementsHasAnIndexButtonInEachShape) {
    // the alphabet index gives each initial a button while there are buttons; past them the last
    // one stands for the rest, and the initials behind it cannot be chosen
    std::map<std::string, std::set<std::string>> initials;  // language -> first characters
    for (const char* language : {"EN", "RU"}) {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile((kData + "/localization/" + language + "/game_elements.xml").c_str()));
        std::map<std::string, std::string> texts;
        for (const TiXmlElement* s = document.RootElement()->FirstChildElement("String"); s;
             s = s->NextSiblingElement("String"))
            if (s->Attribute("name") && s->GetText()) texts[s->Attribute("name")] = s->GetText();
        for (const std::string& name : packages.copyNames())
            for (const auto& el : packages.getEpisode(name)->elements.elements) {
                const std::string& text = texts[el.first];
                ASSERT_FALSE(text.empty()) << language << " " << el.first;
                const unsigned char lead = static_cast<unsigned char>(text[0]);
                const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                initials[language].insert(text.substr(0, length));
            }
    }
    size_t needed = 0;
    for (const auto& language : initials) needed = std::max(needed, language.second.size());

    const char* const layouts[] = {"1366x768/encyclopedia.xml",      "1024x768/encyclopedia.xml",
                                   "768x1366/encyclopedia.xml",      "1366x768/groups_landscape.xml",
                                   "1024x768/groups_landscape.xml",  "768x1366/alphabet_portrait.xml"};
    for (const char* layout : layouts) {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile((kData + "/aspect/" + layout).c_str())) << layout;
        // every strip named "index" in the page, each counted on its own
        std::vector<const TiXmlElement*> stack{document.RootElement()};
        int strips = 0;
        while (!stack.empty()) {
            const TiXmlElement* e = stack.back();
            stack.pop_back();
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) stack.push_back(c);
            if (!e->Attribute("name") || std::string(e->Attribute("name")) != "index") continue;
            ++strips;
            size_t buttons = 0;
            for (const TiXmlElement* b = e->FirstChildElement("Button"); b; b = b->NextSiblingElement("Button"))
                ++buttons;
            EXPECT_GE(buttons, needed) << layout;
        }
        EXPECT_GT(strips, 0) << layout;
    }
}

TEST_F(DemoGame, DumpToolPrintsTheDefinitionAsJson) {
    const std::string tool = std::string(QZ_BINARY_DIR) + "/tools/gamedump/qz_gamedump";
    const ToolRun run = runTool("'" + tool + "' '" + kData + "'");
    ASSERT_EQ(run.failure(), "");
    const std::string& text = run.out;
    ASSERT_FALSE(text.empty()) << "no output from " << tool;
    JsonDocument json(text);
    ASSERT_EQ(json.getErrorLine(), 0) << json.getErrorDescription();
    EXPECT_EQ(json.getMember("firstGame").asString(), "main_game_1");

    // the main chain among the chains (the mini games and the quest stand alone)
    JsonValue chain = json.getMember("chains").firstChild();
    while (!chain.isAbsent() && chain.firstChild().asString() != "main_game_1") chain = chain.nextSibling();
    ASSERT_FALSE(chain.isAbsent());
    EXPECT_EQ(chain.firstChild().asString(), "main_game_1");
    EXPECT_EQ(chain.firstChild().nextSibling().asString(), "main_game_2");

    int count = 0;
    for (JsonValue p = json.getMember("packages").firstChild(); !p.isAbsent(); p = p.nextSibling(), ++count) {
        const std::string name = p.getMember("name").asString();
        SCOPED_TRACE(name);
        const LogicEpisode* e = packages.getEpisode(name);
        ASSERT_NE(e, nullptr);
        auto length = [](JsonValue array) {
            size_t n = 0;
            for (JsonValue v = array.firstChild(); !v.isAbsent(); v = v.nextSibling()) ++n;
            return n;
        };
        EXPECT_EQ(length(p.getMember("elements")), e->elements.elements.size());
        EXPECT_EQ(length(p.getMember("groups")), e->elements.groups.size());
        EXPECT_EQ(length(p.getMember("reactions")), e->reactions.size());
        EXPECT_EQ(p.getMember("save").asString(), e->saveName);
        EXPECT_EQ(p.getMember("unlocked").asBool(), e->unlocked);
        if (name == "main_game_1") {
            // the first reaction in source order, with its condition and property
            JsonValue first = p.getMember("reactions").firstChild();
            EXPECT_EQ(first.getMember("sources").firstChild().asString(), "air");
            JsonValue heat = p.getMember("no such member");
            for (JsonValue r = p.getMember("reactions").firstChild(); !r.isAbsent(); r = r.nextSibling())
                if (!r.getMember("conditions").firstChild().isAbsent() &&
                    r.getMember("conditions").firstChild().getMember("element").asString() == "heat")
                    heat = r;
            ASSERT_FALSE(heat.isAbsent());
            EXPECT_EQ(heat.getMember("conditions").firstChild().getMember("operator").asString(), "--");
            EXPECT_EQ(heat.getMember("properties").firstChild().getMember("name").asString(), "heat");
            EXPECT_EQ(heat.getMember("properties").firstChild().getMember("value").asString(), "3");
        }
    }
    EXPECT_EQ(count, 6);
}

// The tool knows every class the program registers: the demo data, which the program reads
// without a complaint, gives it none either (its conditions include the screens' tutorial steps)
TEST(GameDumpTool, TheDemoDataGivesNoComplaint) {
    const std::string tool = std::string(QZ_BINARY_DIR) + "/tools/gamedump/qz_gamedump";
    const std::string complaints = runCommand("'" + tool + "' '" + kData + "' 2>&1 >/dev/null");
    EXPECT_EQ(complaints, "");
}

TEST(GameDumpTool, NoPackagesIsAFailure) {
    const std::string tool = std::string(QZ_BINARY_DIR) + "/tools/gamedump/qz_gamedump";
    const std::string out = runCommand("'" + tool + "' /nonexistent/folder 2>/dev/null; echo \"rc=$?\"");
    EXPECT_NE(out.find("\"packages\": [\n  ]"), std::string::npos) << out;
    EXPECT_NE(out.find("rc=1"), std::string::npos) << out;
}

TEST(GameDumpTool, PlaysAScriptOfReactionsOnADemoGame) {
    const std::string tool = std::string(QZ_BINARY_DIR) + "/tools/gamedump/qz_gamedump";
    const std::string text = runCommand("printf '# two demo elements\\nfire, water\\n\\nstone,stone\\nair,fire\\n' | '" +
                                        tool + "' --play main_game_1 --script - --time 1234 '" + kData +
                                        "' 2>/dev/null");
    JsonDocument json(text);
    ASSERT_EQ(json.getErrorLine(), 0) << json.getErrorDescription() << "\n" << text;
    EXPECT_EQ(json.getMember("package").asString(), "main_game_1");

    JsonValue step = json.getMember("steps").firstChild();
    EXPECT_TRUE(step.getMember("applied").asBool());
    JsonValue steam = step.getMember("results").firstChild();
    EXPECT_EQ(steam.getMember("name").asString(), "steam");
    EXPECT_TRUE(steam.getMember("new").asBool());
    EXPECT_EQ(steam.getMember("count").asInt(), 1);
    step = step.nextSibling();   // stone is not opened: nothing happens
    EXPECT_FALSE(step.getMember("applied").asBool());
    step = step.nextSibling();   // air + fire: energy, and heat while energy was not opened
    std::set<std::string> results;
    for (JsonValue r = step.getMember("results").firstChild(); !r.isAbsent(); r = r.nextSibling()) {
        EXPECT_TRUE(r.getMember("new").asBool());
        results.insert(r.getMember("name").asString());
    }
    EXPECT_EQ(results, (std::set<std::string>{"energy", "heat"}));

    std::set<std::string> opened;
    for (JsonValue e = json.getMember("opened").firstChild(); !e.isAbsent(); e = e.nextSibling())
        opened.insert(e.getMember("name").asString());
    EXPECT_EQ(opened, (std::set<std::string>{"air", "earth", "energy", "fire", "heat", "steam", "water"}));
    EXPECT_EQ(json.getMember("lastReactions").firstChild().getMember("time").asInt(), 1234);

    const std::string missing = runCommand("'" + tool + "' --play no_such_game '" + kData + "' 2>/dev/null; echo rc=$?");
    EXPECT_NE(missing.find("rc=1"), std::string::npos) << missing;
    const std::string bad = runCommand("'" + tool + "' --react a,b 2>/dev/null; echo rc=$?");
    EXPECT_NE(bad.find("rc=2"), std::string::npos) << bad;
}

TEST_F(DemoGame, RestartOfTheSecondEpisodeInheritsTheFirstOnesProgress) {
    registerGameClasses();
    GameFlow flow;
    GameFlow::setInstance(&flow);
    flow.init(kData + "/tessel_zorvan.xml");
    flow.createGames();
    Game* first = flow.getGame("main_game_1");
    Game* second = flow.getGame("main_game_2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(flow.getGame("quest_lost")->getType(), "quest");
    ReactionSource fireWater;
    fireWater.add("fire");
    fireWater.add("water");
    first->applyReaction(fireWater);
    ASSERT_TRUE(first->isElementAvailable("steam"));

    second->reset(1);
    for (const auto& entry : first->getOpenedElements()) {
        const Game::ElementInfo* element = second->findElement(entry.first);
        if (!element) continue;   // the second episode does not know every element
        EXPECT_TRUE(second->getOpenedElements().count(entry.first)) << entry.first;
        EXPECT_EQ(element->initial, 1) << entry.first;
    }
    GameFlow::setInstance(nullptr);
}

TEST(GameDumpTool, ASecondRunGoesOnFromTheSavedState) {
    const std::string tool = std::string(QZ_BINARY_DIR) + "/tools/gamedump/qz_gamedump";
    TempDir saves;
    const std::string common = " --saves '" + saves.path() + "' '" + kData + "' 2>/dev/null";
    runCommand("'" + tool + "' --play main_game_1 --react fire,water --time 100" + common);
    // the device keeps the save Base64-encoded
    const std::string raw = readWholeFile(saves.file("episode1_save.xml"));
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(raw.find("<Save"), std::string::npos);
    EXPECT_EQ(base64DecodeLines(raw).find("<Save completed=\"0\""), 0u);

    const std::string text = runCommand("'" + tool + "' --play main_game_1 --react air,fire --time 200" + common);
    JsonDocument json(text);
    ASSERT_EQ(json.getErrorLine(), 0) << text;
    std::set<std::string> opened;
    for (JsonValue e = json.getMember("opened").firstChild(); !e.isAbsent(); e = e.nextSibling())
        opened.insert(e.getMember("name").asString());
    EXPECT_EQ(opened.count("steam"), 1u) << text;   // from the first run
    EXPECT_EQ(opened.count("energy"), 1u);
    std::vector<int> times;
    for (JsonValue r = json.getMember("lastReactions").firstChild(); !r.isAbsent(); r = r.nextSibling())
        times.push_back(r.getMember("time").asInt());
    EXPECT_EQ(times, (std::vector<int>{100, 200}));
    int done = 0;
    for (JsonValue r = json.getMember("reactionsDone").firstChild(); !r.isAbsent(); r = r.nextSibling()) ++done;
    EXPECT_EQ(done, 2);
    // the opened-elements list remembers both runs
    const std::string list = base64DecodeLines(readWholeFile(saves.file("opened_elements_save.xml")));
    EXPECT_NE(list.find("name=\"steam\""), std::string::npos);
    EXPECT_NE(list.find("name=\"energy\""), std::string::npos);
}

// A walkthrough of the demo's first episode through the flow: the sun found, its teaser waits
// for the layout, the confirmation lets the next frame run the rest of the chain, and the
// player ends in the second episode with its own pending layout.
TEST(GameDumpTool, FlowWalkthroughEndsInTheNextEpisode) {
    const std::string tool = std::string(QZ_BINARY_DIR) + "/tools/gamedump/qz_gamedump";
    TempDir saves;
    const std::string script =
        "# the first episode\\ngame main_game_1\\nreact air, fire\\nreact energy, fire\\nupdate\\nupdate 500\\n"
        "confirm\\nupdate\\ncontinue\\nreact stone, nope\\nbogus\\n";
    const std::string text = runCommand("printf '" + script + "' | '" + tool + "' --flow --script - --saves '" +
                                        saves.path() + "' '" + kData + "' 2>/dev/null");
    JsonDocument json(text);
    ASSERT_EQ(json.getErrorLine(), 0) << json.getErrorDescription() << "\n" << text;
    std::vector<JsonValue> steps;
    for (JsonValue s = json.getMember("steps").firstChild(); !s.isAbsent(); s = s.nextSibling()) steps.push_back(s);
    ASSERT_EQ(steps.size(), 10u) << text;
    auto events = [](const JsonValue& step) {
        std::vector<std::string> names;
        for (JsonValue e = step.getMember("events").firstChild(); !e.isAbsent(); e = e.nextSibling())
            names.push_back(e.asString());
        return names;
    };
    auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };

    // the first episode starts with its welcome and its default layout
    EXPECT_EQ(steps[0].getMember("game").asString(), "main_game_1");
    EXPECT_EQ(steps[0].getMember("pendingLayout").asString(), "Groups");
    EXPECT_TRUE(has(events(steps[0]), "game_status_change"));
    EXPECT_TRUE(has(events(steps[2]), "event_element_opened"));   // the sun
    // the next frame finds the sun: the teaser is pending and waits
    for (int i : {3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].getMember("pendingLayout").asString(), "Teaser");
        EXPECT_EQ(steps[i].getMember("pendingParam").asString(), "teaser_sun");
        EXPECT_EQ(steps[i].getMember("waiting").asString(), "show_teaser");
        EXPECT_FALSE(has(events(steps[i]), "event_teaser_shown"));
        EXPECT_EQ(steps[i].getMember("game").asString(), "main_game_1");
    }
    // confirmed: nothing waits; the next frame runs teaser_shown, the unlock and the switch
    EXPECT_TRUE(steps[5].getMember("ok").asBool());
    EXPECT_EQ(steps[5].getMember("waiting").getType(), JSON_NULL);
    const std::vector<std::string> last = events(steps[6]);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.front(), "event_teaser_shown");
    EXPECT_EQ(steps[6].getMember("game").asString(), "main_game_2");
    EXPECT_EQ(steps[6].getMember("pendingLayout").asString(), "Groups");
    std::vector<std::string> notes;
    for (JsonValue n = steps[6].getMember("notifications").firstChild(); !n.isAbsent(); n = n.nextSibling())
        notes.push_back(n.asString());
    // (the quest stays locked: it is offered for mana)
    EXPECT_EQ(notes, (std::vector<std::string>{"Green World is open now!"}));
    EXPECT_EQ(steps[7].getMember("continue").asString(), "main_game_2");
    EXPECT_FALSE(steps[8].getMember("ok").asBool());
    EXPECT_FALSE(steps[9].getMember("ok").asBool());
    EXPECT_EQ(json.getMember("game").asString(), "main_game_2");
    std::set<std::string> available;
    for (JsonValue a = json.getMember("available").firstChild(); !a.isAbsent(); a = a.nextSibling())
        available.insert(a.asString());
    EXPECT_EQ(available, (std::set<std::string>{"main_game_1", "main_game_2", "matchtrix", "puzzle_snow"}));

    // the completed marks are saved: a second run from the saves does not show the teaser again
    const std::string again = runCommand("printf 'game main_game_1\\nupdate\\n' | '" + tool +
                                         "' --flow --script - --saves '" + saves.path() + "' '" + kData +
                                         "' 2>/dev/null");
    JsonDocument second(again);
    ASSERT_EQ(second.getErrorLine(), 0) << again;
    EXPECT_EQ(second.getMember("pendingLayout").asString(), "Groups") << again;
    // and the notifications were written for the game's pop-up
    EXPECT_FALSE(readWholeFile(saves.file("notifications_save.xml")).empty());

    const std::string bad = runCommand("'" + tool + "' --flow 2>/dev/null; echo rc=$?");
    EXPECT_NE(bad.find("rc=2"), std::string::npos) << bad;
}

// --- the demo played to its ends -------------------------------------------------------------

namespace {

int64_t demoClock() { return 1700000000; }

// The demo's games driven through the flow as the play pages drive them: each frame runs the
// flow, a page it asks for is shown at once (its command confirmed), and the player makes the
// reaction the hint would show, until the game is completed or no reaction is left. Saves go
// to a folder of the test's own.
class DemoPlayedToItsEnd : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        registerGameClasses();
        registerConditionClasses();
        registerCommodityClasses();
        setUpWorld(&demoClock);
        registry.loadText("<Commodities><Commodity name='mana'/></Commodities>", "test");
        startFlow();
    }
    void TearDown() override {
        stopFlow();
        GameWorldTest::TearDown();
    }
    void startFlow() {
        flow.reset(new GameFlow);
        GameFlow::setInstance(flow.get());
        flow->init(kData + "/tessel_zorvan.xml");
        SaveConverterCommon converter;
        converter.setFlow(flow.get());
        converter.upgradeGameSaves();
    }
    void stopFlow() {
        GameFlow::setInstance(nullptr);
        flow.reset();
    }
    void frame() {
        flow->update(16.0);
        for (int page = 0; page < 10 && flow->getPendingCommand(); ++page) {
            flow->confirmPendingCommand();
            flow->update(16.0);
        }
    }
    // Plays the current game until it is completed, the flow moves to another game or no
    // reaction is left; the reactions made.
    int playCurrent() {
        const std::string name = flow->getCurrentGameName();
        int made = 0;
        for (int round = 0; round < 400; ++round) {
            frame();
            Game* game = flow->getCurrentGame();
            if (!game || flow->getCurrentGameName() != name || game->isCompleted()) break;
            const LogicReactionInfo hint = game->findPossibleReaction();
            if (hint.sources.names.empty()) break;
            const ReactionResult result = game->findReactionResult(hint.sources);
            if (result.names.empty()) break;
            flow->applyReaction(hint.sources, result);
            ++made;
        }
        frame();
        return made;
    }
    std::unique_ptr<GameFlow> flow;
};

}  // namespace

TEST_F(DemoPlayedToItsEnd, EveryEpisodeTheQuestAndThePuzzleEndCompleted) {
    std::vector<std::string> completed;
    struct Listener : EventListener {
        std::vector<std::string>* names = nullptr;
        bool onEvent(Event* event) override {
            if (Game* game = static_cast<Game*>(event->data())) names->push_back(game->getPackageName());
            return false;
        }
    } listener;
    listener.names = &completed;
    EventDispatcher::instance().addListener("event_game_complete", &listener);

    // the main chain: the sun ends the first episode, whose chain moves on to the second
    flow->setCurrentGame("main_game_1");
    playCurrent();
    EXPECT_TRUE(flow->getGame("main_game_1")->isCompleted());
    ASSERT_EQ(flow->getCurrentGameName(), "main_game_2");
    playCurrent();
    Game* second = flow->getGame("main_game_2");
    EXPECT_EQ(second->getProgress(false, false, false), (std::pair<int32_t, int32_t>(1, 1)));
    EXPECT_TRUE(second->isCompleted());
    EXPECT_EQ(second->getOr("game_status", ""), "STATUS_MAIN_END");
    EXPECT_EQ(flow->getCurrentGameName(), "main_game_2");

    // the quest (offered for mana: opened here as if paid) ends at the treasure
    flow->unlockGame("quest_lost", true);
    flow->setCurrentGame("quest_lost");
    playCurrent();
    Game* quest = flow->getGame("quest_lost");
    EXPECT_TRUE(quest->isElementAvailable("treasure"));
    EXPECT_TRUE(quest->isCompleted());
    EXPECT_EQ(quest->getOr("game_status", ""), "QUEST_LOST_END");

    // the puzzle ends with its target
    flow->setCurrentGame("puzzle_snow");
    playCurrent();
    EXPECT_TRUE(flow->getGame("puzzle_snow")->isCompleted());

    EXPECT_EQ(completed, (std::vector<std::string>{"main_game_1", "main_game_2", "quest_lost", "puzzle_snow"}));
    EventDispatcher::instance().removeListener(&listener);

    // the saves keep it: a new start finds every one of them completed
    stopFlow();
    startFlow();
    for (const char* name : {"main_game_1", "main_game_2", "quest_lost", "puzzle_snow"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(flow->getGame(name), nullptr);
        EXPECT_TRUE(flow->getGame(name)->isCompleted());
    }
}

namespace {

// A game's opened elements: name -> (uses left, given at the start).
std::map<std::string, std::pair<uint32_t, int32_t>> openedState(Game& game) {
    std::map<std::string, std::pair<uint32_t, int32_t>> out;
    for (const auto& entry : game.getOpenedElements()) out[entry.first] = {entry.second->count, entry.second->initial};
    return out;
}

}  // namespace

// "Start over" of the second episode takes over what the first one found (its package inherits
// the first one's progress); its first visit after the teaser starts the same way, so the two
// show one count: the elements found in the first episode, given at the start.
TEST_F(DemoPlayedToItsEnd, TheSecondEpisodeStartedOverShowsWhatItsFirstVisitShowed) {
    flow->setCurrentGame("main_game_1");
    playCurrent();
    ASSERT_TRUE(flow->getGame("main_game_1")->isCompleted());
    ASSERT_EQ(flow->getCurrentGameName(), "main_game_2");
    Game* first = flow->getGame("main_game_1");
    Game* second = flow->getGame("main_game_2");
    const GameFlow::ElementCounts firstVisit = flow->countGameElements("main_game_2");
    const auto firstVisitState = openedState(*second);
    for (const auto& entry : first->getOpenedElements()) {
        EXPECT_EQ(firstVisitState.count(entry.first), 1u) << entry.first << " carried in";
        if (firstVisitState.count(entry.first)) EXPECT_EQ(firstVisitState.at(entry.first).second, 1) << entry.first;
    }
    EXPECT_GT(firstVisit.first, static_cast<uint32_t>(second->getEpisode()->startElements.size()));

    // the second episode played to its end, then started over as the main-game menu does
    playCurrent();
    ASSERT_TRUE(second->isCompleted());
    flow->resetGame("main_game_2");
    flow->setCurrentGame("main_game_2");
    EXPECT_EQ(flow->countGameElements("main_game_2"), firstVisit);
    EXPECT_EQ(openedState(*second), firstVisitState);

    // the next start of the program finds it so, and entering it again changes nothing
    stopFlow();
    startFlow();
    flow->setCurrentGame("main_game_2");
    EXPECT_EQ(flow->countGameElements("main_game_2"), firstVisit);
    EXPECT_EQ(openedState(*flow->getGame("main_game_2")), firstVisitState);
}
