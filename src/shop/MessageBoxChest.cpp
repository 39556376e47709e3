/*
 * Runs a chest that is paid for by watching a video, in one box that asks and one that shows the
 * prize. The first box posts a request for the video and stays open until an event brings the
 * outcome. On success it chooses a reward from the configuration, stamps the chest as taken, adds
 * the goods and hands a success box to the application before closing itself. A static count of
 * live boxes backs isOpen, and the dismissing state makes sure that only the first answer counts.
 */
#include "shop/MessageBoxChest.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/JImage.h"
#include "gui/JImageFile.h"
#include "gui/Label.h"
#include "ofUtils.h"
#include "shop/PurchaseGoods.h"
#include "utils/SafeFormat.h"

const char* const MessageBoxChest::kLayout = "message_box/message_box_chest.xml";
const char* const MessageBoxChestSuccess::kLayout = "message_box/message_box_chest_success.xml";

namespace {

// The whole token as a decimal integer; -1 when it is missing or no number.
int chestInteger(std::istringstream& in) {
    std::string token;
    if (!(in >> token)) return -1;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(token.c_str(), &end, 10);
    if (end == token.c_str() || *end != '\0' || errno == ERANGE || value > 1000000000L || value < -1000000000L)
        return -1;
    return static_cast<int>(value);
}

}  // namespace

std::string MessageBoxChestSuccess::prizeText(Commodity& commodity, int amount) {
    std::string key = "CHEST_PRIZE_" + commodity.getDefinition().name;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Localization* strings = Localization::instance();
    if (strings && !strings->getString(key, true).empty())
        return safeFormat(pluralLocalizedString(amount, key), {std::to_string(amount)});
    // goods the chest's texts do not name: as the shop names them
    BonusPackItem item;
    item.commodity = &commodity;
    item.amount = amount;
    return purchaseGoodsText({item});
}

int MessageBoxChest::openBoxes_ = 0;

MessageBoxChest::MessageBoxChest() : JMessageBox(kLayout) { ++openBoxes_; }

MessageBoxChest::~MessageBoxChest() {
    leave();
    stopListening();
}

// Runs from both unload and the destructor; the flag lets only the first call lower the count,
// which would otherwise drop below the number of boxes open.
void MessageBoxChest::leave() {
    if (!counted_) return;
    counted_ = false;
    --openBoxes_;
}

void MessageBoxChest::takeChest() {
    if (Config* config = Commodity::config()) config->setStamp("chest_last_time_shown", Commodity::now());
}

// Stores running totals instead of single weights: "a 10 5 b 30 2" gives a total of 10 for a and
// 40 for b. A bad number ends the list but keeps the entries already read.
std::vector<ChestBonus> MessageBoxChest::parseBonuses(const std::string& text) {
    std::vector<ChestBonus> bonuses;
    std::istringstream in(text);
    int sum = 0;
    while (bonuses.size() < kMaxBonuses) {
        std::string name;
        if (!(in >> name)) break;
        // Two separate statements fix the order of reading: weight first, then amount.
        const int weight = chestInteger(in);
        const int amount = chestInteger(in);
        if (weight < 0 || amount < 0) break;
        // Compared by subtraction, so the test itself can't overflow; the total stays within a
        // thousand million.
        if (weight > 1000000000 - sum) break;
        sum += weight;
        bonuses.push_back(ChestBonus{name, sum, amount});
    }
    return bonuses;
}

// Each entry owns the range above the previous total up to and including its own. With totals 10
// and 40, a draw of 10 gives the first entry and 10.5 the second. An entry of weight 0 has an
// empty range and can't be matched.
ChestReward MessageBoxChest::rewardForDraw(const std::vector<ChestBonus>& bonuses, float x) {
    if (bonuses.empty()) return ChestReward();
    int previous = 0;
    for (const ChestBonus& bonus : bonuses) {
        if (static_cast<float>(bonus.cumulativeWeight) >= x && static_cast<float>(previous) < x)
            return ChestReward{bonus.name, bonus.amount};
        previous = bonus.cumulativeWeight;
    }
    return ChestReward{bonuses.front().name, bonuses.front().amount};
}

ChestReward MessageBoxChest::chooseReward() {
    Config* config = Commodity::config();
    if (!config) return ChestReward();
    // goods the player cannot receive now (held for good) are never the chest's reward
    Commodities* registry = Commodities::instance();
    const auto receivable = [registry](const std::string& name) {
        // A name the registry doesn't know counts as receivable, so it can still be chosen;
        // grantReward then adds nothing.
        Commodity* commodity = registry && !name.empty() ? registry->get(name) : nullptr;
        return !commodity || commodity->receivable();
    };
    if (config->getBool("chest_first_time_open")) {
        std::istringstream in(config->getString("chest_first_time_bonus"));
        ChestReward reward;
        in >> reward.name;
        reward.amount = chestInteger(in);
        // The switch is cleared before the goods are tested, so a first bonus the player can't
        // receive is passed over for good and the weighted draw takes its place.
        config->setBool("chest_first_time_open", false);
        if (receivable(reward.name)) return reward;
    }
    std::vector<ChestBonus> bonuses;
    int previous = 0, sum = 0;
    for (const ChestBonus& bonus : parseBonuses(config->getString("chest_bonuses"))) {
        // Recovers the single weight from the running totals and builds new totals without the
        // goods left out. With totals 10, 40 and 60 and the second entry dropped, the new ones are
        // 10 and 30. The previous total must move on before the skip, or the next entry would
        // inherit the dropped weight.
        const int weight = bonus.cumulativeWeight - previous;
        previous = bonus.cumulativeWeight;
        if (!receivable(bonus.name)) continue;
        sum += weight;
        bonuses.push_back(ChestBonus{bonus.name, sum, bonus.amount});
    }
    if (bonuses.empty()) return ChestReward();
    // The draw's upper end is the new total, so the goods left out don't take a share. If all
    // weights are 0, no range matches and rewardForDraw gives the first entry.
    const float x = ofRandom(1.0f, static_cast<float>(bonuses.back().cumulativeWeight));
    return rewardForDraw(bonuses, x);
}

void MessageBoxChest::prepare() {
    JMessageBox::prepare();
    setButtonDelegate(this, true);
    EventDispatcher& bus = EventDispatcher::instance();
    bus.addListener("event_ad_chest_result_ok", this);
    bus.addListener("event_ad_chest_result_fail", this);
    bus.addListener("event_application_return", this);
}

void MessageBoxChest::unload() {
    // nothing is stored here: a box unloaded with the program (stopped while the video ran)
    // leaves the chest to the next start
    leave();
    stopListening();
    JMessageBox::unload();
}

void MessageBoxChest::onButtonClick(JButton* button) {
    // A click while the box is closing must not stamp the chest, since it may be closing with the
    // chest kept.
    if (isDismissing()) return;
    if (button && button->getName() == "continue") {
        EventDispatcher::instance().post("event_ad_chest_clicked", nullptr, "");
        return;
    }
    takeChest();
    dismiss();
}

void MessageBoxChest::beforeCancel() {
    JMessageBox::beforeCancel();
    // Tested for the same reason as a click: a box already dismissing has had its outcome decided.
    if (!isDismissing()) takeChest();
}

bool MessageBoxChest::onEvent(Event* event) {
    // one answer per box: a late one finds it closing
    if (!event || isDismissing()) return false;
    if (event->name() == "event_ad_chest_result_ok") {
        grantReward();
    } else if (event->name() == "event_ad_chest_result_fail") {
        takeChest();
        dismiss();
    } else if (event->name() == "event_application_return") {
        // Leaves the stamp untouched. A video result that arrives after this is dropped by the
        // dismissing test above.
        dismiss();
    }
    return false;
}

void MessageBoxChest::grantReward() {
    // Adding goods and presenting a dialog can run other code that destroys this box, so the watch
    // is tested before dismiss.
    const Watch self = watch();
    // the chest is taken before the goods are added, both in the settings in memory, so the
    // next save (this frame's, or one a listener of the goods makes) writes the two together
    const ChestReward reward = chooseReward();
    takeChest();
    Commodities* registry = Commodities::instance();
    Commodity* commodity = registry && !reward.name.empty() ? registry->get(reward.name) : nullptr;
    MessageBoxChestSuccess* success = new MessageBoxChestSuccess();
    if (commodity) {
        // a missing amount (-1) gives nothing rather than wrapping round to a huge one
        if (reward.amount > 0) commodity->add(static_cast<uint32_t>(reward.amount), false);
        success->setReward(commodity, reward.amount);
    } else {
        success->setReward(nullptr, reward.amount);
    }
    // The reward is set before the box is handed over, since its prepare reads it. The application
    // takes ownership; without one, the box is deleted here.
    if (Application* app = Application::instance())
        app->presentOwnedDialog(success, true, success, 0, std::string(), std::string(), std::string());
    else
        delete success;
    if (!self) return;
    dismiss();
}

MessageBoxChestSuccess::MessageBoxChestSuccess() : JMessageBox(kLayout) {}

MessageBoxChestSuccess::~MessageBoxChestSuccess() { stopListening(); }

void MessageBoxChestSuccess::prepare() {
    JMessageBox::prepare();
    setButtonDelegate(this, true);
    // The amount needs no commodity, so it is filled before the return that skips the icon and the
    // words.
    if (Label* amount = findLabel(this, "amount", true)) amount->setText(false, std::to_string(amount_));
    if (!commodity_) return;
    // the picture the layout gave is handed back and the icon taken in its place
    showImageFile(findImage(this, "img", true), commodity_->getDefinition().icon);
    if (Label* text = findLabel(this, "text", true)) text->setText(false, prizeText(*commodity_, amount_));
}

void MessageBoxChestSuccess::onButtonClick(JButton* /*button*/) { dismiss(); }
