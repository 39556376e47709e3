/*
 * Offers a reaction for sharing and, when the box closes with the left answer, sends it to the
 * chosen networks. The visibility of a switch's "ON" child is the sole record of its state:
 * preparation sets it, clicks flip it, and it is read again at closing. A position in the network
 * table is also the row number by which availability is decided.
 */
#include "playfield/MessageBoxShareReaction.h"

#include "app/Device.h"
#include "app/SocialHandler.h"
#include "game/LogicReactionInfo.h"
#include "gui/JButton.h"
#include "online/SocialManager.h"
#include "playfield/ReactionLogItem.h"

const char* const MessageBoxShareReaction::kLayout = "message_box/message_box_share_reaction.xml";

// The order carries meaning: offered() decides by row number, prepare() never hides row 0, and
// sharing follows this order. A moved entry needs offered() changed with it.
const MessageBoxShareReaction::Network MessageBoxShareReaction::kNetworks[4] = {
    {"facebook_button", "facebook"},
    {"twitter_button", "twitter"},
    {"googleplus_button", "googleplus"},
    {"winshare_button", "ms_share"},
};

namespace {

// The handler is made just for this question and deleted here; a null one counts as not connected.
bool connected(const char* network) {
    SocialHandler* handler = Device::createSocialHandler(network);
    if (!handler) return false;
    const bool answer = handler->isConnected();
    delete handler;
    return answer;
}

}  // namespace

MessageBoxShareReaction::MessageBoxShareReaction() : JMessageBox(kLayout) {}

// Row 0 (facebook) is always offered; the others as the device answers.
bool MessageBoxShareReaction::offered(int row) {
    Device* device = Device::instance();
    switch (row) {
        case 0:
            return true;
        case 1:
            return device && device->hasTwitterSupport();
        case 2:
            return device && device->hasGooglePlusSupport();
        case 3:
            return device && device->hasSystemShareSupport();
        default:
            return false;
    }
}

void MessageBoxShareReaction::setSwitch(JButton* button, bool on) {
    if (Widget* onMark = button->findChild("ON", false)) onMark->setVisible(on);
    if (Widget* offMark = button->findChild("OFF", false)) offMark->setVisible(!on);
}

void MessageBoxShareReaction::prepare() {
    const Watch self = watch();
    JMessageBox::prepare();
    // The base preparation may end this box's life, so no member is touched once the watch has
    // lapsed.
    if (!self) return;
    reactionLine_ = dynamic_cast<BaseReactionLogItem*>(findChild("reaction_line", true));
    for (int row = 0; row < 4; ++row) {
        auto* button = dynamic_cast<JButton*>(findChild(kNetworks[row].button, true));
        if (!button) continue;
        button->setDelegate(this);
        if (row > 0) button->setVisible(offered(row));
        const std::string name = kNetworks[row].name;
        // With "twitter" preferred and no network connected, only that switch starts on; hidden
        // switches get a state too, which chosenNetworks() later ignores.
        setSwitch(button, connected(kNetworks[row].name) || preferredNetwork_ == name || preferredNetwork_.empty());
    }
    BaseReactionLogItem* line = reactionLine_.get();
    Widget* centre = findChild("reaction_line_center", true);
    if (line && centre) {
        ofRectangle frame = line->getFrame();
        frame.x = centre->getFrame().x - frame.width / 2;
        frame.y = centre->getFrame().y - frame.height / 2;
        line->setFrame(frame);
    }
}

void MessageBoxShareReaction::buttonClicked(JButton* button) {
    for (const Network& network : kNetworks) {
        // The null test comes first because a null button would otherwise equal the null result
        // for a switch absent from the layout.
        if (!button || button != findChild(network.button, true)) continue;
        Widget* onMark = button->findChild("ON", false);
        const bool wasOn = onMark && onMark->isVisible();
        if (onMark) onMark->setVisible(!wasOn);
        if (Widget* offMark = button->findChild("OFF", false)) offMark->setVisible(wasOn);
        return;
    }
    JMessageBox::onButtonClick(button);
}

bool MessageBoxShareReaction::isSwitchOn(const std::string& network) {
    for (const Network& row : kNetworks) {
        if (network != row.name) continue;
        Widget* button = findChild(row.button, true);
        Widget* onMark = button ? button->findChild("ON", false) : nullptr;
        return onMark && onMark->isVisible();
    }
    return false;
}

std::vector<std::string> MessageBoxShareReaction::chosenNetworks() {
    std::vector<std::string> chosen;
    for (int row = 0; row < 4; ++row) {
        Widget* button = findChild(kNetworks[row].button, true);
        if (!button || !button->isVisible() || !offered(row)) continue;
        Widget* onMark = button->findChild("ON", false);
        if (onMark && onMark->isVisible()) chosen.emplace_back(kNetworks[row].name);
    }
    return chosen;
}

void MessageBoxShareReaction::dialogClosed(Dialog* dialog, int) {
    if (dialog != this) return;
    // Cleared before the answer is examined, so the box can be queued again whatever the player
    // chose.
    offered_ = false;
    if (result != ResultLeft) return;
    BaseReactionLogItem* line = reactionLine_.get();
    if (!line) return;
    // Copied once, so the loop no longer depends on the line; the chosen names are likewise
    // gathered before the first share.
    const LogicReactionInfo reaction = line->getReaction();
    for (const std::string& network : chosenNetworks()) SocialManager::instance().shareReaction(network, reaction);
}
