#pragma once
// The box that offers sharing one reaction ("message_box/message_box_share_reaction.xml"):
// the reaction in its row "reaction_line" (a BaseReactionLogItem) and one switch per network.
//
// Switches: "facebook_button" ("facebook", always offered), "twitter_button" ("twitter"),
// "googleplus_button" ("googleplus") and "winshare_button" ("ms_share"), the last three shown
// only where the device offers that sharing. A switch is on while its child "ON" shows ("OFF"
// shows the opposite); a click on a switch flips it, any other button answers the box as a
// message box does. Preparing the box turns a switch on when its network's handler reports a
// connection, when it is the preferred network, or for every switch when no network is
// preferred. The box is its own dialog delegate: answered with the left button (result 1) it
// shares the reaction on every chosen network in the order facebook, twitter, googleplus,
// ms_share (SocialManager::shareReaction); any other answer shares nothing.
#include <string>
#include <vector>

#include "core/Lifetime.h"
#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"
#include "playfield/ReactionLogItem.h"

class MessageBoxShareReaction : public JMessageBox, public DialogDelegate {
public:
    static const char* const kLayout;  // "message_box/message_box_share_reaction.xml"

    struct Network {
        const char* button;
        const char* name;
    };
    static const Network kNetworks[4];

    MessageBoxShareReaction();

    void prepare() override;
    void buttonClicked(JButton* button) override;
    void dialogClosed(Dialog* dialog, int value) override;

    void setPreferredNetwork(const std::string& name) { preferredNetwork_ = name; }
    const std::string& getPreferredNetwork() const { return preferredNetwork_; }
    BaseReactionLogItem* getReactionLine() const { return reactionLine_.get(); }
    // Whether the network's switch is on (false without the button or its "ON").
    bool isSwitchOn(const std::string& network);
    // The networks the box would share on now, in sharing order.
    std::vector<std::string> chosenNetworks();
    // Set by the caller that queues the box, cleared when the box has closed: a box that is
    // still waiting or showing is not queued again.
    void setOffered(bool value) { offered_ = value; }
    bool isOffered() const { return offered_; }

private:
    static bool offered(int row);
    void setSwitch(JButton* button, bool on);

    Ref<BaseReactionLogItem> reactionLine_;
    std::string preferredNetwork_;
    bool offered_ = false;
};
