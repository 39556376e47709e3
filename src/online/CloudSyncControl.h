#pragma once
// The cloud buttons of a page (tag "CloudSyncControl"): its descendants "cloud" and
// "cloud_steam" (buttons) ask the cloud manager to compare the saves (the steam mode for
// "cloud_steam"), and its child "badge" (image) draws attention until the cloud is first used.
//
// The badge shows while the setting "social_net_cloud_blink" is on and the main game has
// more opened elements than the title's threshold (5 for "TesselHalvern", 4 for
// "TesselZorvan", 2 for "TesselMirrak"; any other game: the setting alone). A press on either
// button hides it and stores the setting as "0". Main thread only.
#include <string>

#include "gui/JButton.h"
#include "gui/Widget.h"

class CloudSyncControl : public Widget, public JButtonDelegate {
public:
    void prepare() override;
    // The control keeps its buttons: a page that hands its buttons to a delegate of its own
    // (recursively) passes over them.
    void setButtonDelegate(JButtonDelegate* delegate, bool recursive) override;
    void buttonClicked(JButton* button) override;
    virtual void updateBadge();

    // Whether the badge shows for this many opened elements of the main game.
    static bool badgeWanted(bool blinkSetting, const std::string& gameId, unsigned openedElements);
};
