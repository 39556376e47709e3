#pragma once
// Sends one command ("EfxSendCmd") as soon as its delay has passed, then is finished at once;
// it sends again after each reset. A command without a name is not sent; one whose handler
// is not registered is dropped by the command registry. XML: "handler", "cmd", "tag"
// (empty); the parameters are "param" (always the first, empty when absent), then the
// "value" of every "Param" child that has one, in order.
#include "core/Command.h"
#include "effects/Action.h"

class ActionSendCmd : public Action {
public:
    ActionSendCmd() = default;

    void apply(float eased) override;
    bool load(TiXmlElement* element) override;

    Command command;
};
