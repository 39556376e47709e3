#pragma once
// The cloud of dust over a fight (factory name "RPGCloudDust"): it rises, billows while the
// fight goes on and settles when it ends, playing the animations of its skeleton child
// "cloud" (searched in the whole subtree when prepared):
//
//   <RPGCloudDust name="dust" x=".." y=".." visible="0">
//       <SkeletonWidget name="cloud" atlas="rpg/dust.atlas" data="rpg/skeletons/dust.json"/>
//   </RPGCloudDust>
//
// Phases: 0 rising ("start" once, the widget shown), 1 billowing ("idle" looping; every
// update dispatches "e_dust_on_idle" with the widget as sender), 2 settling ("end" once),
// 3 gone (track cleared, the widget hidden). Rising and settling end at the first update
// after their animation has finished (at once without a cloud). The event "e_dust_set" with
// {"state":"show"} starts the cloud when it settles or is gone, {"state":"hide"} settles it
// when it rises or billows; anything else does nothing and nothing is consumed.
//
// Preparing puts it in phase 3 and subscribes; unloading and destruction leave the bus.
// Main thread.
#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "effects/SkeletonWidget.h"
#include "gui/Widget.h"

namespace rpg {

class RPGCloudDust : public Widget, public EventListener {
public:
    enum Phase { kRising = 0, kBillowing = 1, kSettling = 2, kGone = 3 };

    RPGCloudDust() = default;
    ~RPGCloudDust() override;

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;

    int getPhase() const { return state_; }
    SkeletonWidget* getCloud() const { return cloud_.get(); }

private:
    void enter(int phase);

    Ref<SkeletonWidget> cloud_;
    int state_ = kGone;
};

}  // namespace rpg
