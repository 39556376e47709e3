#pragma once
// A social network's login and request handler, as the device sees it: its name
// ("facebook", "twitter", ...), whether the player is connected, and the text members of
// its JSON data (the login address is the member "url").
#include <string>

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
};
