#pragma once
// Makes its JButton children a row of tabs (tag "TabWidget"): exactly one is selected,
// shown in its state "selected" and not touchable; every preparation selects the first one
// by a press and release at its centre. What a tab shows is left to the buttons' own click
// events and commands; the widget posts nothing itself.
#include <string>
#include <vector>

#include "gui/JButton.h"
#include "gui/Widget.h"

class TabWidget : public Widget, public JButtonDelegate {
public:
    TabWidget() = default;
    explicit TabWidget(const std::string& name) : Widget(name) {}

    void prepare() override;
    void buttonClicked(JButton* button) override;

    const std::vector<Ref<JButton>>& getTabs() const { return tabs_; }

private:
    std::vector<Ref<JButton>> tabs_;  // children, not owned; null once deleted
};
