#pragma once
// A button that takes part in a hover-driven selection highlight (tag "SelectableButton").
// When the pointer comes over it, it posts "button_hovered" with its name; every
// SelectableButton then shows its child "select_effect" only when the name is its own, so
// exactly the last hovered one is highlighted. With the property "scalable" non-zero it also
// plays its down effect while hovered and its up effect when the pointer moves off.
#include <string>

#include "core/EventListener.h"
#include "gui/JButton.h"

class SelectableButton : public JButton, public EventListener {
public:
    SelectableButton();
    explicit SelectableButton(const std::string& name);
    ~SelectableButton() override;

    bool mouseMoved(const ofPoint& point) override;
    // "button_hovered" (data: the hovered button's name as a std::string); never consumed.
    bool onEvent(Event* event) override;

private:
    void subscribe();
};
