#pragma once
// A social network's login and request handler, as the device sees it: its name
// ("facebook", "twitter", ...), whether the player is connected, and the text members of
// its JSON data (the login address is the member "url").
#include <functional>
#include <string>

// One request to a social network handler: seven texts, all empty at first. The forms in use:
// network + action "connect" or "disconnect"; network + text + action "share"; network + text
// + picture + link + action "share". extra1 and extra2 stay empty in all of them.
struct SocialAction {
    std::string network;  // class name of the handler that runs it ("facebook", "twitter", ...)
    std::string text;     // message of a post
    std::string picture;  // address of the post's picture
    std::string link;     // address the post links to
    std::string action;   // "share", "connect", "disconnect"
    std::string extra1;
    std::string extra2;
};

class SocialHandler {
public:
    virtual ~SocialHandler() = default;
    virtual std::string getName() const = 0;
    virtual bool isConnected() const = 0;
    // A text member of the handler's data; the empty text when it has none.
    virtual std::string getDataString(const std::string& member) const = 0;
    // Ends the connection (a handler with stored tokens forgets them); `interactive` is false
    // when the player switched the network off in the options. Nothing by default.
    virtual void disconnect(bool interactive) { (void)interactive; }
    // (handler, error flag, status text) of a finished request.
    using Completion = std::function<void(SocialHandler* handler, bool error, const std::string& status)>;
    // Gives the handler its request; the completion (may be empty) runs when it finished.
    virtual void setAction(const SocialAction& action, Completion completion) {
        action_ = action;
        completion_ = std::move(completion);
    }
    const SocialAction& getAction() const { return action_; }

protected:
    SocialAction action_;
    Completion completion_;
};
