#pragma once
// The process-wide queue of social-network requests, as far as the screens need it: whether a
// network's account is connected, a connection request whose completion may come on the
// social request thread, and the sharing of a reaction on one network.
//
// This build registers no network handler class, so no network is connected and every
// connection completes at once, on the calling thread, with the error flag set and the status
// "no_handler", and a shared reaction is only logged ("share NETWORK: ..."). A program or
// test may publish a manager of its own (setInstance).
#include <functional>
#include <string>

class LogicReactionInfo;
class SocialHandler;

class SocialManager {
public:
    // (network name, error flag, status text); may run on another thread.
    using Completion = std::function<void(const std::string& network, bool error, const std::string& status)>;

    virtual ~SocialManager() = default;

    // The published manager, else the built-in one.
    static SocialManager& instance();
    // Publishes a manager (null: the built-in one again). Not owned.
    static void setInstance(SocialManager* manager);

    // Creates the network's handler, asks it and deletes it; false without a handler.
    virtual bool isConnected(const std::string& network);
    // Asks the network's handler to connect; the completion runs when the request finished.
    virtual void connect(const std::string& network, Completion completion);
    // Posts the reaction on the network (sources and results); the caller does not wait.
    virtual void shareReaction(const std::string& network, const LogicReactionInfo& reaction);
    // Takes the handler (with its request set) and runs it; the manager deletes it when it has
    // finished. This build has no request queue: the request is logged and the handler deleted.
    virtual void enqueue(SocialHandler* handler);
};

// The address of an element's picture on the banner server: base + "/" + title code +
// "/elements/" + language code in lower case + "/" + the name in lower case with "_" for
// blanks + ".png". The base is the setting "social_banner_base_url".
std::string makeElementImageUrl(const std::string& elementName);
// The share link of the game's social page (the setting "social_post_link").
std::string makeSocialPostLink();
// The game's web-site address (the setting "game_site_url").
std::string gameSiteUrl();
// The banner server's base address (the setting "social_banner_base_url").
std::string bannerBaseUrl();
