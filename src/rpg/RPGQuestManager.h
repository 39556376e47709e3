#pragma once
// The mini game's quest catalogue, read from the first "Quests" element of the data base:
//
//   <Quests>
//       <Quest id="hunt" title="KEY" description="KEY" xp="100" reward_cost="20">
//           <Stage stage="1"> <Goal .../> <Goal .../> </Stage>
//           <Stage stage="2"> <Goal .../> </Stage>
//       </Quest>
//   </Quests>
//
// Stage numbers are truncated to integers; several "Stage" elements of one number form one
// stage. Goals of another type than "kill", "collect" and "run" are ignored, a quest left
// without a stage is dropped, a quest without an id is skipped and a later id replaces an
// earlier one. Quests are kept by id (byte order).
//
// With at least one quest the manager hears "e_rpg_quest_complete" (it clears the hero's
// quest, pauses the mini game, stops its sounds and presents the completion dialog) and
// "e_level_up" (quests only offered draw their rewards again for the new level). The world
// runs update every frame the mini game is not paused. The save's "quests" element holds the
// current quest only.
//
// Owned by the data base. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "core/EventListener.h"
#include "rpg/IRPGSerialize.h"
#include "rpg/RPGQuest.h"

namespace rpg {

class RPGQuestCompleteDialog;

// Deletes a dialog through the framework, so one still shown or running is retired first.
struct RPGQuestDialogDeleter {
    void operator()(RPGQuestCompleteDialog* dialog) const;
};

class RPGQuestManager : public EventListener, public IRPGSerialize {
public:
    using Quests = std::map<std::string, std::unique_ptr<RPGQuest>>;

    RPGQuestManager();
    ~RPGQuestManager() override;
    RPGQuestManager(const RPGQuestManager&) = delete;
    RPGQuestManager& operator=(const RPGQuestManager&) = delete;

    // Reads the catalogue (null: none); subscribes when a quest was read.
    void load(TiXmlElement* quests);
    // Forgets every quest and the completion dialog and stops listening.
    void clear();
    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;
    // One frame of the active quests (frame time in milliseconds).
    void update(double frameTime);
    bool onEvent(Event* event) override;

    RPGQuest* findQuest(const std::string& id) const;
    const Quests& getQuests() const { return quests_; }
    // The number of quests whose completed flag is set.
    unsigned countCompleted() const;
    // The completion dialog shown last, or null.
    RPGQuestCompleteDialog* getCompletionDialog() const { return completionDialog_.get(); }

private:
    void onQuestComplete(Event* event);
    void onLevelUp(Event* event);

    Quests quests_;
    std::unique_ptr<RPGQuestCompleteDialog, RPGQuestDialogDeleter> completionDialog_;
    bool listening_ = false;
};

// The quest of the hero's current quest id, or null.
RPGQuest* currentQuest();

}  // namespace rpg
