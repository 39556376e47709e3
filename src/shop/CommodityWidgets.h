#pragma once
// What a purchase or a reward holds, in shop entries, offer boxes and bonus lists.
//
// "CommodityWidget": one commodity with its icon (child image "img") and an amount (child text
// "amount"); the owner sets the commodity and the amount, then refresh shows them. The icon is
// taken from the image manager by the commodity's icon name and given back under the same name
// when the widget is unloaded or shows another commodity. For the lights ("light1" to "light3")
// the amount text is looked for among the direct children only.
//
// "BonusPackWidget": the named container of a bonus-pack layout, a plain widget.
//
// A bonus-pack layout holds "small" (one item) and "big" (several): in them a CommodityWidget or
// a text "mana", the CommodityWidget "bonus" (in "small") and "bonus1", "bonus2" (in "big").
// Texts are set as plain text. Main thread only.
#include <cstdint>
#include <string>

#include "gui/Widget.h"

class BonusPack;
class Commodity;

class CommodityWidget : public Widget {
public:
    CommodityWidget();
    ~CommodityWidget() override;

    void unload() override;
    void refresh();

    void setCommodity(Commodity* commodity) { commodity_ = commodity; }
    Commodity* getCommodity() const { return commodity_; }
    void setAmount(int amount) { amount_ = amount; }
    int getAmount() const { return amount_; }

private:
    void releaseIcon();

    Commodity* commodity_ = nullptr;  // not owned: the registry's
    int amount_ = 0;
    std::string acquiredIcon_;  // the icon name taken from the image manager
};

class BonusPackWidget : public Widget {
public:
    BonusPackWidget() = default;
};

// The descendant of that name (searched recursively) when it is a CommodityWidget, else null.
CommodityWidget* findCommodityWidget(Widget* parent, const std::string& name);
// The descendant "mana": a CommodityWidget shows the commodity "mana" with the amount (when it is
// registered); a text shows "+" and the amount.
void showManaAmount(Widget* parent, int amount);
// The doubled-mana badge: the widget shown as asked, "small" and "big" hidden, "x2box" shown and
// the text "x2mana" "+" and the amount.
void showDoubleManaBox(bool visible, Widget* widget, int amount);
// Fills a bonus-pack layout from the pack (null: none); an empty pack hides the widget when
// hideWhenEmpty.
void showBonusPackContents(Widget* widget, const BonusPack* pack, bool hideWhenEmpty);
