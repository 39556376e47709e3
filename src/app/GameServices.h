#pragma once
// What the application layer asks of the game model that lives above it (the game-server
// client's progress figure and rewards). The game layer installs one in the applications it
// equips (Application::setGameServices); without one the answers are neutral.
#include <cstddef>
#include <cstdint>
#include <string>

class GameServices {
public:
    virtual ~GameServices() = default;
    // The number of elements the player ever opened (the game flow's list, kept apart from the
    // games' saves), whatever game is current; the game server's progress figure.
    virtual std::size_t discoveredElementCount() = 0;
    // Adds to the named commodity (not bought); false when there is no such commodity.
    virtual bool addCommodity(const std::string& name, uint32_t amount) = 0;
    // Shows the reward box (title: a text key; the pack's "stat" is "serverreward" and it
    // grants nothing) for the amount of the named commodity, cut to what one item of a pack
    // may hold; false when there is no such commodity.
    virtual bool showCommodityReward(const std::string& title, const std::string& name, uint32_t amount) = 0;
    // Queues a connection request of the social network (the command "social_connect");
    // nothing by default.
    virtual void connectSocialNetwork(const std::string& network) { (void)network; }
};
