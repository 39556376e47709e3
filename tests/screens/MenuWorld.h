/*
 * The fixture puts its own objects in two process-wide places, the current GameFlow and the
 * default command handler, and gives both places back at the end. A derived fixture calls
 * setUpMenus first, then builds a flow with startFlow or by hand, and finishes with tearDownMenus.
 * Commands that reach the recorder gather in its journal until a test takes them. Image counts can
 * be asked for after useDemoPictures, which keeps a plain pointer to a manager handed to the
 * application.
 */
#pragma once
// The surroundings of the menu tests: the game world (GameWorld.h) with a game flow over a
// small package list written to the temporary folder, and a recorder in place of the
// application's default command handler, which notes each command sent to it as one line
// ("play_episode main_game_1 crossfade 1").
//
// Games: the main chain main_game_1 -> main_game_2 -> main_game_3 (main_game_1 unlocked by its
// package entry unless startFlow is told otherwise), the quests quest_a and quest_b (quest_b
// "adult") and the puzzle puzzle_p.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "GameWorld.h"
#include "game/Commodities.h"
#include "game/ConditionClasses.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameRegistry.h"
#include "core/CommandHandler.h"
#include "gui/XmlDocumentCache.h"
#include "title/TitleRegistry.h"

namespace menutest {

typedef std::vector<std::string> Journal;

inline int64_t menuClock() { return 1700000000; }

class CommandRecorder : public CommandHandler {
public:
    // Returns true for each command, so the sender sees it as handled. An empty parameter still
    // adds its space: "layout" with "PlayMenu" and "" is noted as "layout PlayMenu ", with a space
    // at the end.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = name;
        for (const std::string& p : params) line += " " + p;
        lines.push_back(line);
        return true;
    }
    // The swap leaves the recorder empty, so the next take() returns just the commands sent after
    // this one.
    Journal take() {
        Journal out;
        out.swap(lines);
        return out;
    }
    Journal lines;
};

class MenuWorldTest : public gametest::GameWorldTest {
protected:
    // Call this before making a flow or registering handlers: it remembers the flow and default
    // handler in place at this moment, and tearDownMenus restores exactly those.
    void setUpMenus() {
        registerAllClasses();
        setUpWorld(&menuClock);
        previousFlow_ = GameFlow::instance();
        CommandHandler::Registry& handlers = CommandHandler::registry();
        previousDefault_ = handlers.count("") ? handlers[""] : nullptr;
        CommandHandler::registerHandler("", &commands);
    }
    // The earlier flow becomes current again before this one is destroyed, so the instance pointer
    // is not left on a dead object. The base TearDown is called here, so a derived TearDown need
    // not call it.
    void tearDownMenus() {
        CommandHandler::unregister("", &commands);
        if (previousDefault_) CommandHandler::registerHandler("", previousDefault_);
        GameFlow::setInstance(previousFlow_);
        flow.reset();
        clearXmlDocumentCache();
        GameWorldTest::TearDown();
    }
    // The name goes only into the save file's name ("qa" gives qa_save.xml). The properties are
    // pasted in unescaped, so they must be well-formed XML.
    static std::string episode(const std::string& name, const std::string& type, const std::string& properties) {
        return "<Episode version='2'><Layout></Layout><GameType>" + type +
               "</GameType><Elements>elements.xml</Elements><Reactions type='csv'>reactions.csv</Reactions><Save>" +
               name + "_save.xml</Save><Start><Element>a</Element><Element>b</Element></Start><Actions/>"
               "<Properties>" + properties + "</Properties></Episode>";
    }
    void startFlow(bool mainUnlocked = true) {
        const std::string& d = dir.path();
        gametest::writeFile(d + "/elements.xml",
                            "<Elements><Element group='g'>a</Element><Element group='g'>b</Element>"
                            "<Element group='g'>c</Element></Elements>");
        gametest::writeFile(d + "/reactions.csv", "a,b,c\n");
        gametest::writeFile(d + "/list.xml", std::string("<Game>") +
                            "<Package name='main_game_1' file='m1.xml' next='main_game_2' unlocked='" +
                            (mainUnlocked ? "1" : "0") + "'/>"
                            "<Package name='main_game_2' file='m2.xml' next='main_game_3'/>"
                            "<Package name='main_game_3' file='m3.xml'/>"
                            "<Package name='quest_a' file='qa.xml'/>"
                            "<Package name='quest_b' file='qb.xml'/>"
                            "<Package name='puzzle_p' file='pp.xml'/></Game>");
        gametest::writeFile(d + "/m1.xml", episode("m1", "main", ""));
        gametest::writeFile(d + "/m2.xml", episode("m2", "main", ""));
        gametest::writeFile(d + "/m3.xml", episode("m3", "main", ""));
        gametest::writeFile(d + "/qa.xml", episode("qa", "quest", ""));
        gametest::writeFile(d + "/qb.xml", episode("qb", "quest", "<Property key='adult'>1</Property>"));
        gametest::writeFile(d + "/pp.xml", episode("pp", "puzzle", ""));
        flow.reset(new GameFlow);
        // Made current before init, so that code asking for GameFlow::instance() while the list is
        // read gets this flow.
        GameFlow::setInstance(flow.get());
        flow->init(d + "/list.xml");
    }
    Game* game(const std::string& name) { return flow ? flow->getGame(name) : nullptr; }
    // The application's image cache decodes the demo pictures without textures.
    void useDemoPictures() {
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        std::unique_ptr<ImageManager> manager(new ImageManager());
        manager->setVariant(0, {"1366x768", 1.0f});
        manager->setFileLoader(new PixelsOnlyImageLoader());
        // Taken before the move, which leaves the unique_ptr empty. The application owns the
        // manager from then on, so this pointer is good only while the application keeps it.
        images = manager.get();
        app.setImageManager(std::move(manager));
    }
    // Zero or more is the use count of a loaded picture; -1 means no manager or no such entry, -2
    // an entry that is not Ready.
    int useCount(const std::string& name) {
        ImageState state = Loading;
        uint32_t count = 0;
        if (!images || !images->findEntry(name, false, 0, &state, &count)) return -1;
        return state == Ready ? static_cast<int>(count) : -2;
    }

    CommandRecorder commands;
    std::unique_ptr<GameFlow> flow;
    ImageManager* images = nullptr;

private:
    GameFlow* previousFlow_ = nullptr;
    CommandHandler* previousDefault_ = nullptr;
};

}  // namespace menutest
