#pragma once
// Greets the active user (widget "UserName"): its descendant label named by the attribute
// "widget" (default "txt") shows the translation of "HELLO_USERNAME" filled with the
// translated user name, or the key "USER_DEF_NAME" while no user other than "default" is
// active. Refreshed when prepared and on every "e_change_active_user".
#include <string>

#include "core/EventListener.h"
#include "gui/Widget.h"

class UserName : public Widget, public EventListener {
public:
    UserName();
    ~UserName() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    bool onEvent(Event* event) override;
    void refresh();

    const std::string& getLabelName() const { return labelName_; }

private:
    std::string labelName_ = "txt";
};
