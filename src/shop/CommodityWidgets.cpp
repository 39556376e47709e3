/*
 * Fills the widgets of reward and purchase layouts from commodities and bonus packs. A
 * CommodityWidget pairs each image it takes from the image manager with one release, remembering
 * the name it used. The free functions look up children by name, choose which of the layout's
 * boxes to show, and push commodity and amount into the widgets before refreshing them. Children
 * that a layout lacks are skipped, so one set of functions serves layouts of different make.
 */
#include "shop/CommodityWidgets.h"

#include "game/Commodities.h"
#include "game/Commodity.h"
#include "graphics/ImageManager.h"
#include "gui/GuiServices.h"
#include "gui/JImage.h"
#include "gui/Label.h"

namespace {

ImageManager* commodityImages() { return GuiServices::get().imageManager(); }

void showWidget(Widget* widget, bool visible) {
    if (widget) widget->setVisible(visible);
}

// "Hide when present": among the direct children only.
void hideDirectChild(Widget* parent, const char* name) {
    if (parent) showWidget(parent->findChild(name, false), false);
}

void setPlainText(Widget* parent, const char* name, const std::string& text, bool show) {
    Label* label = parent ? Widget::findLabel(parent, name, true) : nullptr;
    if (!label) return;
    label->setText(false, text);
    if (show) label->setVisible(true);
}

// Commodity and amount have to be set before refresh, which reads both. An item without a
// commodity leaves the widget as it was.
void showItem(Widget* parent, const char* name, const BonusPackItem& item) {
    CommodityWidget* widget = findCommodityWidget(parent, name);
    if (!widget || !item.commodity) return;
    widget->setCommodity(item.commodity);
    widget->setAmount(item.amount);
    widget->refresh();
}

bool isLight(const std::string& name) { return name == "light1" || name == "light2" || name == "light3"; }

}  // namespace

CommodityWidget::CommodityWidget() = default;

CommodityWidget::~CommodityWidget() { releaseIcon(); }

void CommodityWidget::releaseIcon() {
    // An empty name means no image is held, which makes repeated calls harmless: unload followed
    // by the destructor releases the icon once.
    if (acquiredIcon_.empty()) return;
    if (ImageManager* images = commodityImages()) images->releaseImage(acquiredIcon_);
    acquiredIcon_.clear();
}

void CommodityWidget::unload() {
    if (commodity_) {
        releaseIcon();
        if (JImage* img = findImage(this, "img", true)) img->clearImage();
        // The owner has to set the commodity again after an unload; until then refresh clears the
        // picture.
        commodity_ = nullptr;
    }
    Widget::unload();
}

void CommodityWidget::refresh() {
    if (JImage* img = findImage(this, "img", true)) {
        // the icon shown before is given back under the name it was taken with
        releaseIcon();
        const std::string icon = commodity_ ? commodity_->getDefinition().icon : std::string();
        ImageManager* images = commodityImages();
        ScalingImage* picture = (!icon.empty() && images) ? images->getImage(icon) : nullptr;
        // The name is recorded only when an image was really obtained, so releaseIcon never gives
        // back something that was not taken.
        if (picture) acquiredIcon_ = icon;
        if (picture) img->setImage(picture);
        else img->clearImage();
    }
    // The third argument of findLabel switches the recursive search, so for a light an "amount"
    // text nested deeper is left untouched.
    const bool light = commodity_ && isLight(commodity_->getDefinition().name);
    Label* amount = findLabel(this, "amount", !light);
    if (!amount) return;
    // The cast lets an amount above the int range survive its passage through the int field:
    // 3000000000 is held as -1294967296 and printed as 3000000000 again.
    amount->setText(false, std::to_string(static_cast<uint32_t>(amount_)));
}

CommodityWidget* findCommodityWidget(Widget* parent, const std::string& name) {
    return parent ? dynamic_cast<CommodityWidget*>(parent->findChild(name, true)) : nullptr;
}

void showManaAmount(Widget* parent, int amount) {
    if (!parent) return;
    Widget* mana = parent->findChild("mana", true);
    // The type of the child decides the form: a CommodityWidget gets the bare amount, a text gets
    // a plus sign, as in "+50".
    if (CommodityWidget* widget = dynamic_cast<CommodityWidget*>(mana)) {
        Commodities* registry = Commodities::instance();
        Commodity* commodity = registry ? registry->get("mana") : nullptr;
        if (!commodity) return;
        widget->setCommodity(commodity);
        widget->setAmount(amount);
        widget->refresh();
    } else if (Label* label = dynamic_cast<Label*>(mana)) {
        label->setText(false, "+" + std::to_string(amount));
    }
}

void showDoubleManaBox(bool visible, Widget* widget, int amount) {
    if (!widget) return;
    widget->setVisible(visible);
    showWidget(widget->findChild("small", true), false);
    showWidget(widget->findChild("big", true), false);
    showWidget(widget->findChild("x2box", true), true);
    setPlainText(widget, "x2mana", "+" + std::to_string(amount), false);
}

void showBonusPackContents(Widget* widget, const BonusPack* pack, bool hideWhenEmpty) {
    if (!widget) return;
    Widget* small = widget->findChild("small", true);
    Widget* big = widget->findChild("big", true);
    if (!pack || pack->items.empty()) {
        if (hideWhenEmpty) {
            widget->setVisible(false);
            return;
        }
        // The small box stays on screen as an empty frame, with both of its possible contents
        // hidden.
        hideDirectChild(small, "mana");
        hideDirectChild(small, "bonus");
        showWidget(small, true);
        showWidget(big, false);
        return;
    }
    widget->setVisible(true);
    // Both boxes are hidden first so that a layout filled earlier with another pack does not keep
    // its old box.
    showWidget(small, false);
    showWidget(big, false);
    const int mana = pack->getAmountOf("mana");
    if (pack->items.size() == 1) {
        showWidget(small, true);
        // A layout without the inner box is filled directly, with the outer widget taking its
        // place.
        Widget* in = small ? small : widget;
        // The pack's own text wins over its items. Next comes a mana amount of at least 1, then
        // -1, which is shown as "?", and otherwise the single item is shown as a commodity.
        if (!pack->text.empty()) {
            hideDirectChild(in, "bonus");
            setPlainText(in, "mana", pack->text, true);
        } else if (mana >= 1) {
            hideDirectChild(in, "bonus");
            showManaAmount(in, mana);
        } else if (mana == -1) {
            hideDirectChild(in, "bonus");
            setPlainText(in, "mana", "?", false);
        } else {
            hideDirectChild(in, "mana");
            showItem(in, "bonus", pack->items[0]);
        }
        return;
    }
    showWidget(big, true);
    Widget* in = big ? big : widget;
    if (!pack->text.empty()) {
        hideDirectChild(in, "bonus");
        setPlainText(in, "mana", pack->text, false);
    } else if (mana >= 1) {
        hideDirectChild(in, "bonus1");
        showManaAmount(in, mana);
        // The pack has at least two items here, so index 1 exists. Mana is shown separately and
        // index 0 is passed over, so mana has to be the pack's first item; items after the second
        // are not shown.
        showItem(in, "bonus2", pack->items[1]);
    } else {
        hideDirectChild(in, "mana");
        showItem(in, "bonus1", pack->items[0]);
        showItem(in, "bonus2", pack->items[1]);
    }
}
