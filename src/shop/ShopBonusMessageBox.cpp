/*
 * Shows the contents of a bought pack, a bonus, or both added together. setReward stores the box's
 * own pack and message text, and prepare later puts them on the widgets, so setReward has to come
 * first. For an ordinary pack prepare hands over to showItems, which spreads the items over the
 * layout's slots and has fillSlot write each one. Events are posted along the way and their
 * listeners may close the box, so watches are checked before members or widgets are used again.
 */
#include "shop/ShopBonusMessageBox.h"

#include <algorithm>

#include "app/Localization.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "utils/ResourcePath.h"
#include "utils/SafeFormat.h"

const char* const ShopBonusMessageBox::kLayout = "message_box/message_box_shop_bonus.xml";

namespace {

// The translated text, or the key itself without a string table or translation.
std::string rewardText(const std::string& key) {
    const Localization* strings = Localization::instance();
    return strings ? strings->getString(key) : key;
}

// The translated text, or the empty text when there is none.
std::string rewardTextOrEmpty(const std::string& key) {
    const Localization* strings = Localization::instance();
    return strings ? strings->getString(key, true) : std::string();
}

const std::string& commodityName(const BonusPackItem& item) {
    // Static, so that the returned reference stays valid for an item without a commodity.
    static const std::string none;
    return item.commodity ? item.commodity->getDefinition().name : none;
}

// "12 hours": the number in the count's form of "REWARD_HOURS" (through the data: the safe
// formatter).
std::string rewardHours(int32_t hours) {
    const std::string format = pluralLocalizedString(hours, "REWARD_HOURS");
    const std::string text = safeFormat(format, {std::to_string(hours)});
    // If the formatter yields nothing, the bare number is shown instead of an empty label.
    return text.empty() ? std::to_string(hours) : text;
}

void postAmount(ShopBonusMessageBox* box, int32_t amount) {
    EventDispatcher::instance().post("event_mana_bonus_received", box, int64_t(amount));
}

void setLabel(Widget* slot, const char* name, bool localize, const std::string& text) {
    // A slot without a label of this name is skipped silently, so a layout may leave labels out.
    // The slot itself must not be null.
    if (Label* label = dynamic_cast<Label*>(slot->findChild(name, false))) label->setText(localize, text);
}

Widget* slotNamed(Widget* content, int j) { return content->findChild("pos_" + std::to_string(j), true); }

}  // namespace

ShopBonusMessageBox::ShopBonusMessageBox(const std::string& layoutFile)
    : JMessageBox(layoutFile.empty() ? std::string(kLayout) : layoutFile) {}

ShopBonusMessageBox::~ShopBonusMessageBox() = default;

// A bought pack takes the lead and a bonus is merged into it; a bonus alone is shown as it is,
// with its header above the message; with neither, the pack is dropped and only the message
// remains.
void ShopBonusMessageBox::setReward(const std::string& messageKey, const BonusPack* bought, const BonusPack* bonus) {
    unlimited_ = bought && bought->name == "mana_unlimited";
    std::string prefix;
    if (bought) {
        // The box works on its own copy, so merging the bonus below does not alter the caller's
        // pack.
        pack_.reset(new BonusPack(*bought));
        bought_ = true;
        if (bonus) {
            for (const BonusPackItem& item : bonus->items) {
                std::vector<BonusPackItem>& items = pack_->items;
                // Items match by the same commodity object or by equal names, and two items
                // without a commodity match each other as well. 600 mana bought with a bonus of
                // 100 mana becomes one entry of 700 rather than two slots.
                std::vector<BonusPackItem>::iterator same =
                    std::find_if(items.begin(), items.end(), [&item](const BonusPackItem& mine) {
                        return mine.commodity == item.commodity ||
                               (mine.commodity && item.commodity && commodityName(mine) == commodityName(item));
                    });
                if (same != items.end()) {
                    // added in 64 bits and kept within the item's width
                    const int64_t sum = int64_t(same->amount) + item.amount;
                    same->amount = int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, sum)));
                } else {
                    items.push_back(item);
                }
                // Only the bonus part is announced: for 600 bought and 100 on top, the event
                // carries 100.
                if (commodityName(item) == "mana") postAmount(this, item.amount);
            }
        }
    } else if (bonus) {
        pack_.reset(new BonusPack(*bonus));
        bought_ = false;
        // the header may be a text key or a plain text
        if (!bonus->header.empty()) prefix = rewardText(bonus->header) + "\n";
        // Here the pack's mana is announced as one total, and an amount of zero or less posts no
        // event.
        const int mana = bonus->getAmountOf("mana");
        if (mana > 0) postAmount(this, mana);
    } else {
        pack_.reset();
        bought_ = false;
    }
    message_ = prefix + rewardText(messageKey);
}

void ShopBonusMessageBox::prepare() {
    const Watch self = watch();
    JMessageBox::prepare();
    // The box may be gone after the base class has prepared it, so no member is touched before
    // this check.
    if (!self) return;
    close_ = dynamic_cast<JButton*>(findChild("close", true));
    if (JButton* close = close_.get()) close->setDelegate(this);

    Widget* content = findChild("bonus_content", true);
    Widget* unlimitedPicture = content ? content->findChild("pos_unlim", true) : nullptr;
    // An unlimited pack has a picture of its own in place of item slots, so the slots are hidden
    // and showItems is not called.
    if (unlimited_) {
        if (unlimitedPicture) unlimitedPicture->setVisible(true);
        for (int j = 1; content && j <= kSlots; ++j)
            if (Widget* slot = slotNamed(content, j)) slot->setVisible(false);
        return;
    }
    if (content) showItems(content);
    // showItems posts events, and a listener may have ended the box by the time it returns.
    if (!self) return;
    if (unlimitedPicture && unlimitedPicture->watch()) unlimitedPicture->setVisible(false);
    if (Label* message = dynamic_cast<Label*>(findChild("message", true))) message->setText(false, message_);
}

void ShopBonusMessageBox::showItems(Widget* content) {
    const Watch self = watch();
    const Watch contentAlive = content->watch();
    EventDispatcher::instance().post("play_pos_1_anim", this);
    if (!self || !contentAlive) return;
    // A copy, because dismiss drops pack_ and a listener may call it while the loop below is
    // running.
    const std::vector<BonusPackItem> items = pack_ ? pack_->items : std::vector<BonusPackItem>();
    const int n = int(items.size());
    const float height = content->getFrame().height;
    int shown = 0;
    for (int j = 1; j <= kSlots && j <= n; ++j) {
        Widget* slot = slotNamed(content, j);
        if (!slot) continue;
        ofRectangle frame = slot->getFrame();
        // The slots' centres divide the height into n + 1 equal parts. With two items, a height of
        // 300 and slots 60 high, the centres lie at 100 and 200 and the tops at 70 and 170.
        frame.y = float(j) * height / float(n + 1) - frame.height / 2;
        slot->setFrame(frame);
        fillSlot(slot, items[size_t(j - 1)]);
        slot->setVisible(true);
        shown = j;
        EventDispatcher::instance().post("play_pos_" + std::to_string(j) + "_anim", this);
        // a listener of the animation event may have closed the box
        if (!self || !contentAlive) return;
    }
    // Hides the slots beyond the last item. With one item that is from the second slot on, and
    // with no items it is all of them.
    for (int j = std::max(shown, std::min(n, int(kSlots))) + 1; j <= kSlots; ++j)
        if (Widget* slot = slotNamed(content, j)) slot->setVisible(false);
}

void ShopBonusMessageBox::fillSlot(Widget* slot, const BonusPackItem& item) {
    Commodity* commodity = item.commodity;
    // The slot may itself be the picture. For another kind of widget the cast gives null and only
    // the labels are filled.
    if (JImage* image = dynamic_cast<JImage*>(slot)) {
        std::string path;
        if (commodity && !commodity->getDefinition().icon.empty())
            resolveResourcePath(std::string(), commodity->getDefinition().icon, path);
        // the picture is given back under its own name before the next one is taken
        image->releaseTextures();
        image->setImagePath(path);
        image->loadTextures(false);
    }
    const std::string shortDescription = commodity ? commodity->getDefinition().shortDescription : std::string();
    if (dynamic_cast<CommodityDisableRepetitions*>(commodity)) {
        std::string description = rewardText(shortDescription);
        if (item.showAmount) {
            // The variant that returns an empty text is needed here: rewardText may hand back the
            // key itself, which could not serve as a format.
            std::string format = rewardTextOrEmpty("TIMER_HOURS_MINUTES");
            if (format.empty()) format = "%d{{color=%08x}}:{{/color}}%02d";
            // the colour is all ones, as a 32-bit -1
            description += " (" + safeFormat(format, {item.amount, 0xffffffffu, 0}) + ")";
        }
        setLabel(slot, "pos_desc", false, description);
        // The time already stands in the description, so the amount label is emptied rather than
        // left with its earlier text.
        setLabel(slot, "pos_amount", false, std::string());
    } else if (dynamic_cast<CommodityFrame*>(commodity)) {
        // a good that lasts a time (the frames, the lucky charm): its name, and under it the
        // hours with their unit in the count's form ("12 hours", "12 часов")
        if (dynamic_cast<CommodityFrameDotted*>(commodity))
            setLabel(slot, "pos_desc", true, "SHOP_DOTTED_DESC");
        else if (shortDescription == "SHOP_GRAY_DESC")
            setLabel(slot, "pos_desc", true, "SHOP_GRAY_DESC_2");
        else
            setLabel(slot, "pos_desc", false, rewardText(shortDescription));
        // An amount of zero or less, or one marked as not to be shown, empties the label instead
        // of printing hours.
        setLabel(slot, "pos_amount", false, item.showAmount && item.amount > 0 ? rewardHours(item.amount) : std::string());
    } else {
        setLabel(slot, "pos_desc", false, rewardText(shortDescription));
        // An amount of -1 is not printed even when the item asks for its amount to be shown; other
        // amounts appear as the bare number.
        setLabel(slot, "pos_amount", false,
                 item.amount != -1 && item.showAmount ? std::to_string(item.amount) : std::string());
    }
}

void ShopBonusMessageBox::buttonClicked(JButton* button) {
    // The null check matters when the layout has no close button: close_ is then null too and
    // would equal a null argument. Other buttons go to the base class.
    if (button && button == close_.get()) {
        dismiss();
        return;
    }
    JMessageBox::buttonClicked(button);
}

void ShopBonusMessageBox::dismiss() {
    // The box's own state is cleared before the base class takes over, and no member is touched
    // after that call. The message and the unlimited flag stay until the next setReward.
    pack_.reset();
    bought_ = false;
    JMessageBox::dismiss();
}
