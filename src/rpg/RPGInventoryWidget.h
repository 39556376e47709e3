#pragma once
// The parameter panel of the mini game's inventory page (class "RPGInventoryWidget"): under
// its child "bottom", the rows "power", "health", "attack" and "shield" (the defense), each
// with a label "text" ("<base> + <bonus>", or " - " for a negative bonus) and a "+" button
// "inc_<row>" that posts "e_rpg_inc_val" {"param": row} to spend a skill point on it.
//
// Prepare reads the mini game's save again, fills the rows and enables the "+" buttons when
// the hero has skill points (only at prepare: points won while the page is shown do not
// enable them). A button switches to its state "" or "disabled" only when it has a picture
// for it. While shown, the panel runs the mini game's scripted commands (tutorial steps
// advance here too); it saves the game when left and when the application closes. The rows
// follow "e_get_dressed" and "e_rpg_change_item". Main thread.
#include <array>
#include <string>

#include "core/EventListener.h"
#include "gui/Widget.h"

class JButton;
class Label;

namespace rpg {

class RPGInventoryWidget : public Widget, public EventListener {
public:
    static const char* const kRows[4];

    RPGInventoryWidget() = default;
    ~RPGInventoryWidget() override;

    void prepare() override;
    void deactivate() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;

    // Spends one skill point on the row ("power", "health", "attack", "shield" or "defense").
    void incrementRow(const std::string& row);
    // "<base> + <bonus>" of the hero's parameter; "0 + 0" without it.
    static std::string rowText(int param);

    Label* getValueLabel(int row) const { return valueLabels_[static_cast<std::size_t>(row)]; }
    JButton* getIncButton(int row) const { return incButtons_[static_cast<std::size_t>(row)]; }

private:
    void setRowTexts();
    void setButtonsEnabled(bool enabled);

    std::array<Label*, 4> valueLabels_{};
    std::array<JButton*, 4> incButtons_{};
};

}  // namespace rpg
