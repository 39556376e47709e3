#pragma once
// Whoever takes the remote-notification payloads the application receives (the remote
// notification manager of a higher layer). The application parses each payload and hands
// over its kind, its number and the JSON text of its parameters; a payload that arrives
// before a receiver exists is kept (the last one) and handed over when one is set.
#include <cstdint>
#include <string>

class RemoteNotificationReceiver {
public:
    virtual ~RemoteNotificationReceiver() = default;
    // False when the kind is not known (the payload is dropped).
    virtual bool onRemoteNotification(const std::string& kind, uint32_t number, const std::string& params) = 0;
};
