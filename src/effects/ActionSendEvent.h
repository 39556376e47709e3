#pragma once
// Posts one event on the bus ("EfxSendEvent") as soon as its delay has passed, with itself as
// sender, then is finished at once; it posts again after each reset. The event carries, in
// this order of preference: `data` when code set it (an Event of kind Object pointing at that
// object); the JSON text of the element (a JEvent, kind Json); else the parameter list (an
// Event of kind StringList pointing at a std::vector<std::string>, lent for the dispatch). Without an event name nothing is posted. XML: "event", the element's text,
// "param" split at "," and ";".
#include <memory>
#include <string>
#include <vector>

#include "effects/Action.h"

class ActionSendEvent : public Action {
public:
    ActionSendEvent() = default;

    void apply(float eased) override;
    bool load(TiXmlElement* element) override;

    std::string eventName;
    std::vector<std::string> params;
    std::string json;
    std::unique_ptr<im::FactoryObject> data;   // set by code only
};
