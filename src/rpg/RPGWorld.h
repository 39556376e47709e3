#pragma once
// The root widget of the mini game's playing screen (factory name "RPGWorld"). It loads the
// level file that the level control names as its own layout: the strips, decorations and
// the hero are its widget children, and the element "Layers" lists its object layers, made
// through the class factory in file order (a child that is no layer is skipped):
//
//   <World><RPGScrollLayer .../><RPGPlayer .../><RectWidget name="blackener" visible="0" .../>
//       <Layers><RPGGenerateLayer id="scenery" .../><RPGEnemyLayer id="enemies" .../></Layers>
//   </World>
//
// Entering (prepare, then activate) pauses the game, lets the level control choose the level
// and loads it when it changed (then posts "e_change_level"), starts the layers, prepares
// the main object's entry and reads the save file "rpg_save.xml"; activate resumes the game,
// takes up a boss fight of the save (resumeBossFight), posts the hero's health (for the bar
// over him), starts the sounds and the music "RPGWalk"
// and posts "e_world_loaded". Each frame adds to
// the mini game's clock, updates the children, runs the commands of fulfilled conditions
// while live (every command that completes at once in the same frame; one that does not is
// handed over again next frame) and, unless paused, moves the layers, updates the quests and
// shakes. Leaving (deactivate) pauses, silences, saves and stops the layers.
//
// Events while entered: "e_rpg_boss_fight_starts" (integer 1 shows the descendant
// RectWidget "blackener", 0 hides it), "e_dust_set" ({"state": "show"|"hide"}: the dust
// shake), "e_boss_attack_player" (the boss shake), "event_application_close" (save),
// "e_back_button_press" (no replay of the time away in this run any more).
//
// The first entry of a program run with a busy hero (moving, fighting, flirting or drinking
// in the save) replays the time away: the layers drop what they made (and cover their zones
// again once it is over, under the summary that keeps the game paused), the hero stands idle
// without target, the encounters of the absent time run silently (RPGBackgroundRun.h), the
// configuration records the run ("last_generation_session") and the statistics box comes up;
// the game stays paused and silent behind it until it is closed. One replay per program run.
// The replay starts where the saved world is current (the save's "time", when later than the
// end of the last use): time replayed or played before is never replayed again, also after
// the program was killed; the file is written as soon as the replay ends, with the summary,
// which stays in the file until the player closes its box: a program stopped during the
// replay or under the box shows it at the next entry (added to by that entry's replay).
//
// Besides on leaving and on closing, the world writes the file at the end of a frame after a
// moment that matters (RPGGame::requestSave) and after each kAutoSaveMs of frames, so a crash
// loses at most a minute of play; a purchase on the world's page has it write at once
// (RPGGame::saveNow). A world never holds a world: one met in the XML is dropped.
//
// The save file is written on leaving and on closing only when this visit read it, when
// there was none, or when an unreadable one was kept aside: a level without a hero reads
// nothing, and writing then would replace the player's progress with defaults. Without a
// hero the save holds no "hero" element.
//
// Destruction removes the children marked for removal, clears the generator of every world
// object, deletes the layers and leaves the bus; it does not save. Main thread.
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "gui/Widget.h"
#include "rpg/RPGSaveInfo.h"
#include "rpg/RPGShaker.h"

class Command;

namespace rpg {

class RPGLayer;
class RPGPlayer;

class RPGWorld : public Widget, public EventListener {
public:
    static constexpr double kAutoSaveMs = 60000.0;

    // Process-wide values of the program run.
    // The mini game's clock in seconds: every world frame adds its time.
    static float rpgClock;
    // The time away may still be replayed in this run (cleared by the back button).
    static bool firstEntry;
    // The world has not been left yet in this run.
    static bool worldNotLeft;
    // Play time spent outside the world since it was last measured, and in all.
    static float outsideTime;
    static float outsideTotal;
    // Tests only: the values of a new program run.
    static void resetProcessValuesForTests();

    RPGWorld();
    ~RPGWorld() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void activate() override;
    void deactivate() override;
    void update(double& elapsed) override;
    // Removes the marked children; a world object first leaves its generator's lists.
    void removeMarkedChildren() override;
    bool onEvent(Event* event) override;

    // The widget's property-bag operations stay reachable beside the save file's below.
    using Widget::load;
    using Widget::save;
    // Writes the save file ("seed", "game", "layers", "hero") and the three hero values of
    // the configuration; nothing when this visit may not replace the file.
    void save();
    // Reads the save file into the main object, the hero and the layers; false (nothing
    // read) without a hero or a readable file.
    bool load();

    // The hero's position; (0, 0, 0) without a hero.
    ofPoint getHeroPosition() const;
    // The first layer of that "id"; null when none.
    RPGLayer* findLayer(const std::string& id) const;
    // Clears every layer, then removes the marked children.
    void resetLayers();
    // resetLayers, then deletes every layer.
    void clearLayers();
    // Appends the children that are heroes (with recursive, those of all descendants, depth
    // first after the direct children); whether the list is not empty.
    bool collectPlayers(std::vector<RPGPlayer*>& list, bool recursive);
    // Configures the shaker from the "info" of that prototype (empty text without one).
    void configureShaker(const std::string& name);
    // The hero logic is moving, fighting, flirting or drinking.
    static bool isHeroBusy();

    RPGPlayer* getHero() const { return hero_; }
    const std::vector<RPGLayer*>& getLayers() const { return layers_; }
    RPGShaker& getShaker() { return shaker_; }
    RPGSaveInfo& getSaveInfo() { return saveInfo_; }
    bool isLevelLoaded() const { return levelLoaded_; }
    bool isStatisticsShown() const { return statisticsShown_; }

private:
    // Removes every world among the descendants just loaded (logged).
    void dropInnerWorlds(const std::string& basePath);
    // The replay of the time away (RPGMeeting.h) with the live flag 0, then the statistics
    // dialog; false when the world was destroyed meanwhile.
    bool runTimeAway();
    // A summary of the time away still waiting (from the save) over a world filled at once.
    void showPendingSummary();
    // Before the state pass of an entry: a boss fight the hero is in (from the save) goes on
    // with the boss he aims at, which every boss's preparation put at rest; a fight whose
    // boss is gone, is no boss, or whose side has no health left ends with the hero at rest,
    // and a boss fighting anyone else rests too.
    void resumeBossFight();
    // Hands one condition command to the game flow; whether it completed.
    static bool runCommand(Command* command);

    double playSinceSave_ = 0.0;  // milliseconds of frames since the last save
    RPGPlayer* hero_ = nullptr;
    std::vector<RPGLayer*> layers_;
    bool saveOnLeave_ = false;
    RPGShaker shaker_;
    RPGSaveInfo saveInfo_;
    bool levelLoaded_ = false;
    bool statisticsShown_ = false;
    // This visit may write the save file (see above).
    bool mayWriteSave_ = false;
    // The save file read well when the visit began.
    bool saveReadable_ = false;
};

}  // namespace rpg
