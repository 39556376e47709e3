#pragma once
// The common save converter: lifts every game's save, step by step, to the current save
// version 2. A title may register its own subclass in the class factory under its title name
// followed by "SaveConverter".
#include <cstdint>
#include <set>
#include <string>

#include "core/FactoryObject.h"

class Game;
class GameFlow;

class SaveConverterCommon : public im::FactoryObject {
public:
    ~SaveConverterCommon() override = default;
    // One step for a save at `version`; true when the game must be looked at again.
    virtual bool convert(int32_t version, const std::string& name, Game* game);
    virtual void beforeUpgrade() {}
    virtual void afterUpgrade() {}

    // The flow whose games are converted (the published one by default).
    void setFlow(GameFlow* flow) { this->flow_ = flow; }

    // Every game of the flow in ascending name order, each to version 2.
    void upgradeGameSaves();
    void upgradeGameSave(const std::string& name);

    // Steps per game before giving up (a save that cannot be written never moves on).
    static constexpr int kMaxSteps = 8;

protected:
    void rebuild(Game* game, Game* source);
    GameFlow* gameFlow() const;

    GameFlow* flow_ = nullptr;
    // games being upgraded in the current call: a ring of inherit_progress names ends here
    std::set<std::string> upgrading_;
};

// The title's converter (its own "<title>SaveConverter" class or the common one), run over
// the published game flow.
void upgradeGameSaves(const std::string& titleName);
