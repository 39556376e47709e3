#pragma once
// Base of the episode-action conditions that lead the player through a tutorial. A tutorial
// keeps a step state (0 at the start, kFinished once it is over) that is written into the
// game's save with its condition, as the attribute "state". Every event the tutorial listens
// to marks what it shows as out of date, so that the next check runs its step again.
//
// The kinds of tutorial supply the step; the base has none of its own, so a plain tutorial
// condition only ends through finish(), which moves it straight to its end (the save
// converters skip the tutorials of episodes an older release had already played).
#include <cstdint>

#include "game/LogicCondition.h"
#include "gui/EventListener.h"

class TutorialCondition : public LogicCondition, public EventListener {
public:
    static constexpr uint32_t kFinished = 999;

    ~TutorialCondition() override;

    // "state" in decimal.
    void saveState(TiXmlElement* element) const override;
    // "state" when present (0 when it is not wholly an unsigned decimal number); what is
    // shown is then out of date. Nothing changes when the attribute is absent.
    void loadState(const TiXmlElement* element) override;
    // Runs the step when what is shown is out of date; holds once the tutorial is over.
    bool check() override;
    // Moves the tutorial to its end.
    void finish() override;
    bool isTutorial() const override { return true; }
    // Any event heard: what is shown is out of date. Never consumed.
    bool onEvent(Event* event) override;

    uint32_t getState() const { return state_; }
    bool isUpToDate() const { return upToDate_; }

protected:
    // One step of the tutorial; the kinds supply it.
    virtual void step() {}

    uint32_t state_ = 0;
    bool upToDate_ = false;
};
