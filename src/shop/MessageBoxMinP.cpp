/*
 * Runs a two-stage sale box: it fills the labels for the current stage, counts the offer's end
 * down, and gives the purchase command at unload. secondStage_ picks the texts in showStage() and
 * also gates dismiss(). Clicks and the timer's null click are both decided in buttonClicked(), and
 * buyRequested_ carries a purchase from there to unload(). After calls that may destroy the box, a
 * Watch taken beforehand is tested before members are used.
 */
#include "shop/MessageBoxMinP.h"

#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "core/SchedulerTime.h"
#include "game/Commodity.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "shop/AutoOffers.h"
#include "shop/MessageBoxX2.h"
#include "utils/SafeFormat.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"

namespace {

// The mana of a product's "what" pack, plus its "bonus" pack when asked.
int minPProductMana(const std::string& key, bool withBonus) {
    Config* config = Commodity::config();
    if (!config || key.empty()) return 0;
    JsonDocument product(config->getString(key));
    int mana = MessageBoxX2::packMana(product.getMember("what").asString());
    if (withBonus) mana += MessageBoxX2::packMana(product.getMember("bonus").asString());
    return mana;
}

void minPSetText(Widget* root, const char* name, bool localize, const std::string& text) {
    if (Label* label = Widget::findLabel(root, name, true)) label->setText(localize, text);
}

void minPShow(Widget* root, const char* name, bool visible) {
    if (Widget* child = root->findChild(name, true)) child->setVisible(visible);
}

}  // namespace

MessageBoxMinP::MessageBoxMinP(const std::string& layoutFile, const std::string& offerKey,
                               const std::string& productKey)
    : JMessageBox(layoutFile), offerKey_(offerKey), productKey_(productKey) {}

MessageBoxMinP::~MessageBoxMinP() { stopTimer(); }

void MessageBoxMinP::stopTimer() {
    if (Application* app = Application::instance()) app->getScheduler().removeTimer(this);
}

void MessageBoxMinP::prepare() {
    const Watch self = watch();
    JMessageBox::prepare();
    if (!self) return;
    setButtonDelegate(this, true);
    if (Application* app = Application::instance()) {
        SchedulerTime& scheduler = app->getScheduler();
        // prepare() can run again on the same box; the test keeps it at one timer.
        if (!scheduler.hasTimer(this)) scheduler.addTimer(this, 0.1f, -1);
    }
    showStage();
}

void MessageBoxMinP::showStage() {
    minPShow(this, "redtape", secondStage_);
    minPShow(this, "content_red", secondStage_);
    minPShow(this, "bluetape", !secondStage_);
    minPShow(this, "content_blue", !secondStage_);
    minPSetText(this, "text_close_button", true,
                secondStage_ ? "MESSAGEBOX_NO2_SUPER_OFFER" : "MESSAGEBOX_NO_SUPER_OFFER");
    minPSetText(this, "text_name", true, secondStage_ ? "MESSAGEBOX_MINP_NAME_2" : "MESSAGEBOX_MINP_NAME_1");
    if (!secondStage_) {
        // With a "what" pack of 100 mana and a "bonus" pack of 50, "mana_new" reads "150"; the
        // pressed product below is counted without its bonus.
        const std::string newMana = std::to_string(minPProductMana(productKey_, true));
        minPSetText(this, "mana_new", false, newMana);
        std::string format = "MESSAGEBOX_MINP_INFO_1";
        if (const Localization* texts = Localization::instance()) {
            // When the translation comes back empty, the key itself serves as the format.
            const std::string translated = texts->getString(format, true);
            if (!translated.empty()) format = translated;
        }
        // the translation is data: its one text argument goes through the safe formatter
        minPSetText(this, "text_info", false, safeFormat(format, {FormatArg(newMana)}));
        minPSetText(this, "mana_old", false, std::to_string(minPProductMana(offerKey_, false)));
    }
    timeLabel_ = findLabel(this, "time", true);
    timeLabelKnown_ = timeLabel_.get() != nullptr;
    double none = 0;
    // A tick by hand fills the time text at once, instead of up to 100 ms later, on opening and
    // after a stage change.
    onTimer(none);
}

void MessageBoxMinP::onTimer(double&) {
    // Without a time label in the layout the tick ends here, so the end of the offer is not looked
    // at either.
    if (!timeLabelKnown_) return;
    const Watch self = watch();
    const int64_t left = AutoOffers::instance().getOfferEndTime(productKey_) - Commodity::currentClock();
    if (left <= 0) {
        // The null click reaches dismiss(): in the first stage that does nothing, in the second it
        // closes the box, which may then be gone.
        buttonClicked(nullptr);
        if (!self) return;
    }
    if (Label* label = timeLabel_) {
        const TimeFormatKeys keys("FORMAT_TIME_DAYS_HOURS", "FORMAT_TIME_HOURS_MINUTES", "FORMAT_TIME_MINUTES_SECONDS",
                                  "FORMAT_TIME_SECONDS");
        label->setText(false, formatDuration(keys, left, label->getTextColor()));
    }
}

void MessageBoxMinP::buttonClicked(JButton* button) {
    const Watch self = watch();
    if (button) {
        onButtonClick(button);
        if (!self) return;
    }
    const std::string name = button ? button->getName() : std::string();
    if (!button) {
        dismiss();
    } else if (name == "area_update_button") {
        // only the standard handling
    } else if (name == "ok_button") {
        // Setting the stage opens the guard in dismiss(), so a purchase closes the box from the
        // first stage too. Both flags go before the call, because an unload it brings on reads
        // buyRequested_.
        secondStage_ = true;
        buyRequested_ = true;
        dismiss();
    } else if (name == "close_button" && !secondStage_) {
        // the declined offer is asked once more
        secondStage_ = true;
        showStage();
    } else {
        // Other buttons end here, as does "close_button" in the red stage: the box closes there,
        // while in the blue stage dismiss() returns at once.
        dismiss();
    }
}

void MessageBoxMinP::dismiss() {
    if (!secondStage_) return;
    const Watch self = watch();
    JMessageBox::dismiss();
    // If dismissing has destroyed the box, the destructor has already removed the timer.
    if (self) stopTimer();
}

void MessageBoxMinP::unload() {
    stopTimer();
    const Watch self = watch();
    if (buyRequested_) {
        // once: a later unload of the same box buys nothing more
        buyRequested_ = false;
        if (Application* app = Application::instance()) app->handleCommand("buy_energy", {productKey_});
        if (!self) return;
    }
    // the message box's own unload gives back the backdrop and the dialog's subscriptions
    JMessageBox::unload();
}
