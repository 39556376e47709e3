#pragma once
// The box in which every reward of the game is shown: up to three items of a bought pack and
// of a bonus pack (icon, description, amount), or one picture for unlimited mana, above the
// reward's message and the "DISMISS" button. The bonus checker makes, fills, queues and owns
// the boxes and grants their goods.
//
// Layout ("message_box/message_box_shop_bonus.xml" unless another one is given); children,
// each optional:
//   "close" (Button)              dismisses the box
//   "bonus_content" (any widget)  holds the item slots and the unlimited picture
//     "pos_1", "pos_2", "pos_3" (Image)  one item each, centred vertically in the content at
//                                        j * height / (n + 1) for n items; each holds the
//                                        Labels "pos_desc" and "pos_amount"
//     "pos_unlim" (any widget)    the picture of unlimited mana
//   "message" (Label)             the message
//
// Events posted (sender the box): "event_mana_bonus_received" (data: the mana amount) while
// filling; "play_pos_1_anim" first and "play_pos_<j>_anim" for each item slot shown when
// prepared.
//
// Main thread only.
#include <memory>
#include <string>

#include "gui/JMessageBox.h"

class BonusPack;
struct BonusPackItem;
class Commodity;

class ShopBonusMessageBox : public JMessageBox {
public:
    static const char* const kLayout;  // "message_box/message_box_shop_bonus.xml"
    static constexpr int kSlots = 3;

    // An empty name gives kLayout; no pack, not bought, an empty message.
    explicit ShopBonusMessageBox(const std::string& layoutFile = std::string());
    ~ShopBonusMessageBox() override;

    // Fills the box: with a bought pack, a copy of it (bought) with the bonus pack's items
    // merged in by commodity name (amounts added, other items appended); with only a bonus
    // pack, a copy of it (not bought) and its header on a line above the message. Neither
    // pack is taken over. The message is the translated key (the key itself without a
    // translation). The box shows unlimited mana when the bought pack is "mana_unlimited".
    void setReward(const std::string& messageKey, const BonusPack* bought, const BonusPack* bonus);

    // The message box's preparation, then the items or the unlimited picture.
    void prepare() override;
    // "close" dismisses; every other button as in the message box.
    void buttonClicked(JButton* button) override;
    // Forgets the pack and the bought flag, then dismisses as a message box.
    void dismiss() override;

    const BonusPack* getPack() const { return pack_.get(); }
    bool isBought() const { return bought_; }
    bool isUnlimited() const { return unlimited_; }
    const std::string& getMessage() const { return message_; }

private:
    void showItems(Widget* content);
    void fillSlot(Widget* slot, const BonusPackItem& item);

    std::unique_ptr<BonusPack> pack_;
    bool bought_ = false;
    bool unlimited_ = false;
    std::string message_;
    Ref<JButton> close_;
};
