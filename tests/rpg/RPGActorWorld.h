/*
 * Builds a small game world out of XML that is written to the test's directory and read back
 * through the ordinary loaders. The fixture's set-up fills process-wide singletons (data base,
 * game, sound table) and its tear-down empties them, so a test starts from the same state
 * whichever test ran before. The two listeners subscribe by name when constructed, append one line
 * per event to a list, and unsubscribe when destroyed. A log therefore has to be created before
 * the action whose events it should hold.
 */
#pragma once
// The surroundings of the actor tests: a data base with a hero, an enemy, a boss and one item
// of each kind, the gold and mana commodities, the main object's bottle stocks, the music
// lists of walking and running, and a recorder of the mini game's events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../app/SoundFakes.h"
#include "GameWorld.h"
#include "app/MusicManager.h"
#include "app/SoundTable.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "game/GameRegistry.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSoundManager.h"
#include "utils/json/JsonDocument.h"

namespace rpgactors {

// Records the named events as "name payload" (JSON as the writer puts it, or the text).
class ActorEventLog : public EventListener {
public:
    // Events posted before this point are not in the log, so a log made in mid-test starts from an
    // empty list.
    explicit ActorEventLog(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventDispatcher::instance().addListener(name, this);
    }
    // The dispatcher was handed a bare pointer to this object, so the subscription must end before
    // the object does.
    ~ActorEventLog() override { stopListening(); }
    // The payload kinds are tried in turn and a later one replaces an earlier one, so an entry
    // carries at most one payload. With the C text "hero" the event e_rpg_player_speech becomes
    // "e_rpg_player_speech hero"; an event without a payload leaves its bare name, with no
    // trailing space.
    bool onEvent(Event* event) override {
        std::string payload;
        if (JsonDocument* json = event->json()) payload = " " + json->getRoot().toJson();
        if (const std::string* text = event->text()) payload = " " + *text;
        if (const char* text = event->cText()) payload = std::string(" ") + text;
        seen.push_back(event->name() + payload);
        senders.push_back(event->sender());
        return false;
    }
    // Filled together with senders, so the same index in both lists belongs to the same event.
    std::vector<std::string> seen;
    // Kept for comparing addresses; the log does not own these objects and does not read through
    // the pointers.
    std::vector<void*> senders;
};

// The tests' expected numbers come from here: the chest's 10 gold, the hero's body of 30 by 110,
// his health of 50. The differences between entries matter too: 'chest' is clickable and
// 'mana_chest' is not, and 'bare' has neither health nor power. An id need not match its type, as
// the bottle 'power' is of type mana.
inline const char* const kActorDatabase = R"(<Database><Objects>
<RPGObjectInfo id='hero' class='RPGPlayer' group='1' collision='6'><Body>-15, -110, 30, 110</Body><Center>0, 0</Center>
<Info>{"info": {"level": 0, "quest": "first", "skillPoints": 3, "speed": {"move": 40, "run": 80},
 "power": {"val": 30, "max": 30, "speed": {"used": 1, "restore": 1}},
 "health": {"val": 50, "max": 50, "recovery": {"speed": 1}}, "attack": {"val": 5}, "defense": {"val": 2}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='goblin' class='RPGEnemy' group='2' collision='1'><Body>-12, -64, 24, 64</Body><Center>0, 0</Center>
<Info>{"info": {"level": 1, "power": {"val": 10, "max": 10}, "health": {"val": 20, "max": 20},
 "attack": {"val": 3}, "defense": {"val": 1}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='troll' class='RPGEnemyBoss' group='2' collision='1'><Body>-30, -150, 60, 150</Body><Center>0, 0</Center>
<Info>{"info": {"level": 3, "power": {"val": 40, "max": 40}, "health": {"val": 50, "max": 50},
 "attack": {"val": 14}, "defense": {"val": 5}, "strokes": {"min": 5, "average": 5, "average_level": 10}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='chest' class='RPGItemChest' group='4' collision='1'><Body>0, 0, 48, 36</Body>
<Info>{"info": {"clickable": true, "money": {"value": 10}, "particle": {"emitter": "rpg/items/coins.ps", "duration": 400}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='mana_chest' class='RPGItemChest' group='4' collision='1'><Body>0, 0, 48, 36</Body>
<Info>{"info": {"money": {"value": 10, "currency": "mana"}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='tavern' class='RPGItemTavern' group='4' collision='1'><Body>0, 0, 120, 110</Body>
<Info>{"info": {"price": 10, "recovery": {"power": 5, "health": 5}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='mistress' class='RPGItemMistress' group='4' collision='1'><Body>-15, -96, 30, 96</Body>
<Info>{"info": {"flirt": {"delay": 3, "speed": 1}}}</Info></RPGObjectInfo>
<RPGObjectInfo id='health' class='RPGItemGameBottle' group='4' collision='1'><Body>0, 0, 20, 30</Body>
<Info>{"info": {"type": "health"}}</Info></RPGObjectInfo>
<RPGObjectInfo id='power' class='RPGItemGameBottle' group='4' collision='1'><Body>0, 0, 20, 30</Body>
<Info>{"info": {"type": "mana"}}</Info></RPGObjectInfo>
<RPGObjectInfo id='elixir' class='RPGItemGameBottle' group='4' collision='1'><Body>0, 0, 20, 30</Body>
<Info>{"info": {"type": "elixir"}}</Info></RPGObjectInfo>
<RPGObjectInfo id='empty_bottle' class='RPGItemEmptyBottle' group='4' collision='1'><Body>0, 0, 20, 30</Body>
<Info>{"info": {}}</Info></RPGObjectInfo>
<RPGObjectInfo id='bare' class='RPGEnemy' group='2' collision='1'><Body>-12, -64, 24, 64</Body>
<Info>{"info": {"level": 1, "attack": {"val": 3}}}</Info></RPGObjectInfo>
</Objects></Database>)";

// Derive from this fixture to get the world ready before each test body; the game is already
// running, not paused.
class ActorWorldTest : public gametest::GameWorldTest {
protected:
    // The steps follow their dependencies: a file is written before the loader that is given its
    // path, and the game is prepared last, when data base, sounds and music are in place.
    void SetUp() override {
        setUpWorld(nullptr);
        app.setResourceRoot(dir.path());
        registerCommodityClasses();
        registry.loadText("<Commodities><Commodity name='gold'/><Commodity name='mana'/></Commodities>", "test");
        dir.write("rpg/database.xml", kActorDatabase);
        rpg::RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        dir.write("sounds/sounds.xml", R"(<Sounds><Sound name="open_chest" preload="1">open_chest.wav</Sound>)"
                                       R"(<Sound name="drinking" preload="1">drinking.wav</Sound></Sounds>)");
        app.getSoundTable()->load(dir.file("sounds/sounds.xml"));
        // Object ids start over, so they do not depend on how many objects earlier tests created.
        rpg::RPGObject::resetIdsForTests();
        dir.write("rpg/conditions.xml", "<Conditions/>");
        // Each list holds a single track and the crossfade is zero, which leaves no choice of
        // track and no overlap between walking and running.
        dir.write("sounds/music.xml", R"(<Musics><Music name="walk">music/walk.ogg</Music>)"
                                      R"(<Music name="run">music/run.ogg</Music><PlayLists crossfade="0">)"
                                      R"(<List id="RPGWalk"><Item name="walk"/></List>)"
                                      R"(<List id="RPGRun"><Item name="run"/></List></PlayLists></Musics>)");
        music_.load(dir.file("sounds/music.xml"));
        // The application gets the address of a fixture member, so TearDown() must take it back
        // before the fixture is destroyed.
        app.setMusicManager(&music_);
        game().prepareEntry();
        // Set after prepareEntry(), so the game runs whatever that call leaves in the flag.
        game().paused = false;
    }
    // The base class comes last because the lines before it still use the application it looks
    // after.
    void TearDown() override {
        app.getSoundTable()->clear();
        app.setMusicManager(nullptr);
        rpg::RPGSoundManager::resetForTests();
        rpg::RPGGame::resetForTests();
        rpg::RPGDatabase::resetForTests();
        gametest::GameWorldTest::TearDown();
    }
    static rpg::RPGGame& game() { return rpg::RPGGame::instance(); }
    static rpg::RPGPlayerLogic& hero() { return rpg::RPGGame::instance().getHeroLogic(); }
    static rpg::RPGObjectInfo* prototype(const std::string& id) { return rpg::RPGDatabase::instance().getObject(id); }
    // Works for commodities declared in SetUp(); a test that needs another one must add it there.
    uint32_t gold() { return registry.get("gold")->getAmount(); }
    uint32_t mana() { return registry.get("mana")->getAmount(); }
    // The hero's logic read from his prototype, without a widget.
    static void initHero() { hero().init(prototype("hero"), nullptr); }

    // Must stay declared above installedSounds_: members are initialised in this order, and the
    // next one takes this pointer. Both exist before SetUp() runs, so the sounds marked for
    // preloading already meet the fake factory.
    FakeSoundFactory* sounds_ = new FakeSoundFactory();
    ScopedSoundFactory installedSounds_{sounds_};
    MusicManager music_;
};

// Records the boss fight's events as "name payload" (texts, lists joined by commas, JSON).
class BossFightLog : public EventListener {
public:
    // The set of names is fixed; an event outside it leaves no trace in the log.
    BossFightLog() {
        for (const char* name : {"e_boss_fight_begin", "e_boss_fight_end", "e_change_hud", "e_change_bar",
                                 "e_enemy_show_health", "e_enemy_hide_health", "e_hero_kick_b", "e_boss_kick_b",
                                 "event_common_send_stat_cstring", "e_hero_dies"})
            EventDispatcher::instance().addListener(name, this);
    }
    ~BossFightLog() override { stopListening(); }
    // Unlike ActorEventLog, the payloads are appended one after another instead of replacing each
    // other. Each text of a list follows after a space, so e_change_bar with the list "a", "b" is
    // stored as "e_change_bar a b".
    bool onEvent(Event* event) override {
        std::string entry = event->name();
        if (const std::vector<std::string>* list = event->stringList())
            for (const std::string& text : *list) entry += " " + text;
        if (JsonDocument* json = event->json()) entry += " " + json->getRoot().toJson();
        if (const char* text = event->cText()) entry += std::string(" ") + text;
        seen.push_back(entry);
        return false;
    }
    // Compares whole entries, payload included. With "x", "x 1" and "x" in the log, count("x")
    // gives 2.
    int count(const std::string& entry) const {
        int n = 0;
        for (const std::string& s : seen) n += s == entry;
        return n;
    }
    std::vector<std::string> seen;
};

}  // namespace rpgactors
