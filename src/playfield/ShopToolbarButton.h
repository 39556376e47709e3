#pragma once
// "ShopToolbarButton": the toolbar button that opens the shop (its click command, as any
// button's). Its direct child "price_tag" (a PriceTag) shows the player's mana, following every
// "commodity_cgf_changed" from its preparation until it is unloaded or destroyed. Main thread.
//
// Built on the play field's toolbar button, so it belongs to the play-field layer.
#include "core/EventListener.h"
#include "playfield/ToolbarButton.h"

class ShopToolbarButton : public ToolbarButton, public EventListener {
public:
    ShopToolbarButton() = default;
    ~ShopToolbarButton() override;

    void prepare() override;
    void unload() override;
    bool onEvent(Event* event) override;
    // The price tag shows the amount of mana as plain text.
    void refresh();
};
