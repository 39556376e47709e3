/*
 * Drives the sale row, its countdown, and the starter-kit offer with a timer of its own.
 * SaleInAppWidget asks the shop for the product on offer, hands its end time to InappTimer, and on
 * a click opens a confirmation box whose closing result decides whether to buy. StarterKitControl
 * swaps the kit with its sibling widgets, and StarterKitTimer counts from the first run to the
 * configured timeout. Shop events make the row and the control refresh, while the clock is read
 * again each frame. Times are 64-bit whole seconds.
 */
#include "screens/SaleWidgets.h"

#include <cstdint>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "effects/AnimationController.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Label.h"
#include "platform/linux/FileOps.h"
#include "screens/LayoutTeaser.h"
#include "shop/InAppManager.h"
#include "shop/InAppWidget.h"
#include "shop/PurchaseGoods.h"
#include "shop/ShopModule.h"
#include "utils/WallClock.h"
#include "utils/XmlUtils.h"

namespace {

// May be null, and the callers test for it: without a shop there is no sale and a buy does
// nothing.
InAppManager* salePurchases() {
    return ShopModule::currentInAppManager();
}

void saleBuy(const std::string& product) {
    if (InAppManager* manager = salePurchases()) manager->buy(product);
}

// The name an entry (InAppWidget) of the sale takes: the configuration key of the product, so
// that it shows the product's goods and bonus with its price; the id itself for a product
// that has no key.
std::string saleEntryName(const std::string& productId) {
    InAppManager* manager = salePurchases();
    const InAppManager::Product* product = manager ? manager->getProductById(productId) : nullptr;
    return (product && !product->key.empty()) ? product->key : productId;
}

// With unlimited mana bought, a sale that brings nothing but mana is no use: the bank's packs
// show that they are owned, and the sale is not offered.
bool saleIsManaOnlyWhileUnlimited(const InAppManager& manager, const InAppManager::Product& product) {
    Config* config = Commodity::config();
    // Without a configuration the purchase cannot be known, so the sale is kept.
    if (!config || !config->getBool("mana_unlimited_purchased")) return false;
    // the goods the purchase brings (the pack the store's handler delivers, with the bonus);
    // without a handler, the product's own pack and its bonus
    std::vector<BonusPackItem> goods = purchaseGoods(manager, product.id);
    if (goods.empty()) {
        Commodities* registry = Commodities::instance();
        if (const BonusPack* pack = registry && !product.what.empty() ? registry->getBonusPack(product.what) : nullptr)
            goods = pack->items;
        if (const BonusPack* bonus = manager.getProductBonus(product).pack)
            goods.insert(goods.end(), bonus->items.begin(), bonus->items.end());
    }
    // Unknown contents are no proof of a mana-only sale, so it stays on offer.
    if (goods.empty()) return false;
    // One item that is not mana, or has no commodity at all, is enough to keep the sale.
    for (const BonusPackItem& item : goods)
        if (!item.commodity || item.commodity->getDefinition().name != "mana") return false;
    return true;
}

void nameSaleEntry(Widget* root, const std::string& productId) {
    if (InAppWidget* entry = findInAppWidget(root)) {
        // Named before the refresh, because the entry looks up its goods and price by its name.
        entry->setName(saleEntryName(productId));
        entry->refresh();
    }
}

}  // namespace

// --- SaleInAppWidget ---------------------------------------------------------------------------

const char* const SaleInAppWidget::kConfirmBox = "message_box/message_box_confirm_inapp.xml";

SaleInAppWidget::~SaleInAppWidget() { stopListening(); }

void SaleInAppWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    const char* kit = element ? element->Attribute("starter_kit") : nullptr;
    // Only the exact value "0" excludes the starter kit; a missing attribute or other text allows
    // it.
    allowStarterKit_ = !kit || std::string(kit) != "0";
}

void SaleInAppWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // Needed before refresh, which passes the end time to this timer.
    timer_ = dynamic_cast<InappTimer*>(findChild("timer", true));
    refresh();
    if (!self) return;
    // Removed before it is added, so repeated preparation leaves a single registration and one
    // refresh per event.
    EventDispatcher::instance().removeListenerFrom("event_inapp_given", this);
    EventDispatcher::instance().addListener("event_inapp_given", this);
    // unlimited mana bought: a sale of mana goes
    EventDispatcher::instance().removeListenerFrom("update_mana_widget", this);
    EventDispatcher::instance().addListener("update_mana_widget", this);
}

// Decides everything anew on each call, as a purchase may end the sale or bring up another
// product. The row is hidden when there is no product, its bonus is inactive, or it holds nothing
// of use.
void SaleInAppWidget::refresh() {
    InAppManager* manager = salePurchases();
    productId_ = manager ? manager->getBonusOfferProduct(allowStarterKit_) : std::string();
    const InAppManager::Product* product = manager ? manager->getProductById(productId_) : nullptr;
    if (!product || !manager->isBonusActive(*product) || saleIsManaOnlyWhileUnlimited(*manager, *product)) {
        hideSale();
        return;
    }
    // For a bonus from 1000 to 5000, a clock at 400 gives the end 400 + 4000 = 4400; at 2000 the
    // limit would be 6000, so the real end 5000 stands. Without a known start the end time is used
    // as it is.
    const InAppManager::ProductBonus bonus = manager->getProductBonus(*product);
    // a bonus with a known start (the starter kit's first run) that lies after now, the clock
    // set back: the countdown shows its whole time, never more
    endTime_ = bonus.startTime > 0 && bonus.endTime >= bonus.startTime
                   ? wallclock::deadlineWithin(bonus.endTime, Commodity::now(), bonus.endTime - bonus.startTime)
                   : bonus.endTime;
    if (InappTimer* timer = timer_.get()) timer->setEndTime(endTime_);
    if (JButton* buy = dynamic_cast<JButton*>(findChild("buy", true))) buy->setDelegate(this);
    // the row's own entry shows what the sale holds and its price
    nameSaleEntry(this, productId_);
    // Both flags are set, since hideSale clears both.
    setConditionVisible(true);
    setVisible(true);
}

void SaleInAppWidget::hideSale() {
    // An empty product makes a click on the row do nothing.
    productId_.clear();
    setConditionVisible(false);
    // Needed besides the condition flag: endTime_ keeps its value, and update goes on setting that
    // flag from the clock.
    setVisible(false);
    std::vector<AnimationController*> controllers;
    collectAnimationControllers(this, controllers, true);
    for (AnimationController* controller : controllers)
        if (controller->getState() == AnimationController::Playing) controller->stop();
}

void SaleInAppWidget::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    // The end second still counts here, whereas InappTimer stops at it, so the countdown goes
    // first and the row one second later.
    setConditionVisible(endTime_ >= Commodity::now());
}

bool SaleInAppWidget::onEvent(Event* event) {
    if (event && (event->name() == "event_inapp_given" || event->name() == "update_mana_widget")) refresh();
    return false;
}

void SaleInAppWidget::buttonClicked(JButton*) {
    if (productId_.empty()) return;
    Application* app = Application::instance();
    // no box to be had (no application, or no box layout for this window shape): buy at once
    if (!app || !linuxfs::exists(app->aspectPath(kConfirmBox))) {
        saleBuy(productId_);
        return;
    }
    JMessageBox* box = app->getMessageBoxManager().acquire(kConfirmBox);
    // The box's widgets must be loaded before its entry can be found.
    box->loadPendingXml();
    if (InAppWidget* entry = findInAppWidget(box)) entry->setName(saleEntryName(productId_));
    // Each box keeps the product it was opened for, because a refresh may change productId_ while
    // the box is open. Stored before the box is presented, since dialogShown and dialogClosed look
    // it up.
    confirmed_[box] = productId_;
    app->presentMessageBox(box, this, 0, std::string(), std::string(), std::string());
}

void SaleInAppWidget::dialogShown(Dialog* dialog, int) {
    std::map<Dialog*, std::string>::iterator it = confirmed_.find(dialog);
    if (it == confirmed_.end()) return;
    // The entry got its name at the click; here it is also refreshed, now that the box is on
    // screen.
    nameSaleEntry(dialog, it->second);
}

void SaleInAppWidget::dialogClosed(Dialog* dialog, int) {
    std::map<Dialog*, std::string>::iterator it = confirmed_.find(dialog);
    if (it == confirmed_.end()) return;
    // Copied before the erase, which invalidates the iterator. With the entry gone, a second close
    // of the same box buys nothing.
    const std::string product = it->second;
    confirmed_.erase(it);
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    // The middle button is the confirmation; with another result the product is just forgotten.
    if (box && box->result == JMessageBox::ResultMiddle) saleBuy(product);
}

// --- InappTimer --------------------------------------------------------------------------------

void InappTimer::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    if (isRunning())
        showIfRunning();
    else
        hide();
    timeLabel_ = dynamic_cast<Label*>(findChild("time", true));
}

void InappTimer::setEndTime(int64_t endTime) {
    endTime_ = endTime;
    // While the timer runs at least 1 second remains, which differs from 0, so the next update is
    // sure to write the text.
    lastRemaining_ = 0;
    // Can show the timer but not hide it; for an end time already past, that is left to update.
    showIfRunning();
}

// An end time of 0 stands for none set.
bool InappTimer::isRunning() const { return endTime_ != 0 && Commodity::now() < endTime_; }

bool InappTimer::isShown() const { return isVisible(); }

void InappTimer::showIfRunning() {
    if (isRunning() && !isShown()) setVisible(true);
}

void InappTimer::hide() {
    if (isShown()) setVisible(false);
}

void InappTimer::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    if (isRunning())
        refreshText();
    else if (isShown())
        hide();
}

void InappTimer::refreshText() {
    const int64_t now = Commodity::now();
    const int64_t remaining = now >= endTime_ ? 0 : endTime_ - now;
    // The text is rebuilt when the whole second changes, say from 90 to 89, and not on every
    // frame.
    if (remaining == lastRemaining_) return;
    lastRemaining_ = remaining;
    if (Label* label = timeLabel_.get())
        label->setText(false, formatDuration(kTimeLeftFormat, remaining, label->getTextColor()));
}

// --- StarterKitControl -------------------------------------------------------------------------

StarterKitControl::~StarterKitControl() { stopListening(); }

void StarterKitControl::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    refresh();
    // refresh posts an event whose listeners may delete this widget.
    if (!self) return;
    EventDispatcher::instance().removeListenerFrom("event_inapp_buy", this);
    EventDispatcher::instance().addListener("event_inapp_buy", this);
}

bool StarterKitControl::onEvent(Event* event) {
    if (event && event->name() == "event_inapp_buy") refresh();
    return false;
}

// Kit and siblings exclude each other: while the offer is open the kit is visible and the siblings
// are held back, afterwards the reverse. Without the child "inappStarterKit" nothing changes.
void StarterKitControl::refresh() {
    Widget* kit = findChild("inappStarterKit", true);
    if (!kit) return;
    const bool open = isStarterKitOfferOpen();
    kit->setVisible(open);
    for (Widget* child : children())
        if (child != kit) child->setConditionVisible(!open);
    // Swapping the widgets can change the size of the content, so a surrounding scroll view is
    // told.
    EventDispatcher::instance().post("event_scrollview_content_changed", this);
}

bool StarterKitControl::markBought() {
    Config* config = Commodity::config();
    // False tells the caller that neither flag was recorded.
    if (!config) return false;
    config->setBool("social_net_starter_kit_bought", true);
    config->setBool("inapp_made", true);
    return true;
}

// --- StarterKitTimer ---------------------------------------------------------------------------

void StarterKitTimer::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    timeLabel_ = dynamic_cast<Label*>(findChild("time", true));
    // Starts out stopped with the label hidden; checkRunning then turns both on if the time has
    // not run out.
    running_ = false;
    if (Label* label = timeLabel_.get()) label->setVisible(false);
    checkRunning();
}

void StarterKitTimer::checkRunning() {
    Config* config = Commodity::config();
    const int64_t timeout = config ? int64_t(config->getUInt("social_net_starter_kit_timeout")) : 0;
    const int64_t first = config ? config->getStamp("notify_first_run_time") : 0;
    // With a first run at 1000 and a timeout of 600 the timer runs up to and including 1600. A
    // clock before the first run makes t negative, which passes the test as well.
    const int64_t t = Commodity::currentClock() - first;
    // a first run after now (the clock was set back) counts as running
    running_ = config && t <= timeout;
    if (Label* label = timeLabel_.get()) label->setVisible(running_);
}

void StarterKitTimer::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    // Once refresh has found the offer closed, running_ is false and the frames cost nothing more
    // until checkRunning sets it again.
    if (self && running_) refresh();
}

void StarterKitTimer::refresh() {
    Label* label = timeLabel_.get();
    // Comes before the label test, so the timer stops even if it has no label.
    if (!isStarterKitOfferOpen()) {
        running_ = false;
        if (label) label->setVisible(false);
        return;
    }
    if (!label) return;
    Config* config = Commodity::config();
    const int64_t timeout = config ? config->getUInt("social_net_starter_kit_timeout") : 0;
    const int64_t first = config ? config->getStamp("notify_first_run_time") : 0;
    // The sum is checked by subtraction, which cannot overflow because timeout is not negative. A
    // stored first run close to the 64-bit maximum thus gives the maximum instead of an overflow.
    const int64_t left = wallclock::secondsUntil(first > INT64_MAX - timeout ? INT64_MAX : first + timeout,
                                                 Commodity::now(), timeout);
    label->setText(false, formatDuration(kTimeLeftFormat, left, label->getTextColor()));
}
