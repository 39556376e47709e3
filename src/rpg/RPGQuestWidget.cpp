/*
 * Shows one quest as a list entry whose button either accepts the quest or skips it for gold. The
 * button state "skip" is the switch between the two: refresh sets it from the quest, and the click
 * handler reads it to choose the path. Skipping first asks in a message box, and gold is taken
 * only when that box closes with consent, with the price and the purse read again. The quest
 * belongs to the quest manager; the entry only points to it.
 */
#include "rpg/RPGQuestWidget.h"

#include "app/Application.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JImage.h"
#include "gui/JImageFile.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGQuest.h"
#include "utils/SafeFormat.h"

namespace rpg {

namespace {

std::string questWidgetText(const std::string& key) {
    Localization* localization = Localization::instance();
    return localization ? localization->getString(key) : key;
}

void questWidgetShow(Widget* widget, bool visible) {
    if (widget) widget->setVisible(visible);
}

void questWidgetLabel(Widget* root, const char* name, const std::string& text) {
    if (Label* label = Widget::findLabel(root, name, true)) label->setText(false, text);
}

}  // namespace

RPGQuestWidget::~RPGQuestWidget() { stopListening(); }

// Must run before prepare, because it sets the layout file. A null quest leaves the entry without
// name, layout or subscription, and the other methods then do little or nothing.
void RPGQuestWidget::bindQuest(RPGQuest* quest) {
    quest_ = quest;
    if (!quest_) return;
    setName(quest_->getId());
    setXmlFile(kLayout);
    EventDispatcher::instance().addListener("e_rpg_quest_complete", this);
}

void RPGQuestWidget::prepare() {
    // The rewards must be worked out before refresh, which shows their numbers.
    if (quest_) quest_->computeRewards();
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // the layout's root may carry a name of its own: the entry keeps its quest's
    if (quest_) setName(quest_->getId());
    refresh();
}

void RPGQuestWidget::update(double& elapsed) {
    // Counts the milliseconds since the last accept, so that a click on "skip" right after it can
    // be told from a deliberate one.
    sinceAcceptMs_ += elapsed;
    Widget::update(elapsed);
}

void RPGQuestWidget::refresh() {
    auto* button = dynamic_cast<JButton*>(findChild("button", true));
    if (button) {
        button->setDelegate(this);
        // The button may contain another widget also named "button". Both report here, and
        // onButtonClicked accepts either, as it goes by that name.
        if (auto* inner = dynamic_cast<JButton*>(button->findChild("button", true))) inner->setDelegate(this);
    }
    if (!quest_) return;
    const bool mine = quest_->isActiveOrCurrent();
    Label* buttonText = findLabel(this, "button_text", true);
    // The layout's text is saved only while the button is not in "skip", and before the state
    // changes below. Saved later, it would be the skip text with its price, and the entry could
    // not go back to its accept text.
    if (buttonText && button && button->getState() != "skip") acceptText_ = buttonText->getText();
    if (button) {
        // one quest at a time: while another runs this one cannot be accepted
        const bool heroBusy = !RPGGame::instance().getHeroLogic().quest().empty();
        // While the hero runs "hunt", the entry for "hunt" shows its button as a skip and the
        // other entries hide theirs. With no quest running, all of them can be accepted.
        button->setVisible(mine || !heroBusy);
        if (mine) {
            button->setState("skip");
            // A translated text "Skip" and a price of 30 give "Skip 30".
            if (buttonText)
                buttonText->setText(true, questWidgetText("RPG_QUEST_SKIP") + " " + std::to_string(quest_->skipPrice()));
        } else if (button->getState() == "skip") {
            // finished while listed: the entry offers the quest again, with the layout's text
            button->setState(std::string());
            if (buttonText) buttonText->setText(true, acceptText_);
        }
        // The placement reads the button's state, so it comes after the state is settled.
        placeButtonText(button, buttonText);
    }
    updateImages();
    showTexts();
    showRewards();
}

void RPGQuestWidget::placeButtonText(JButton* button, Label* text) {
    if (!button || !text) return;
    // the layout's frame leaves the skip's gold coin its place at the button's left; the
    // accept has no icon there, so its text is centred across the whole button
    const ofRectangle layout = text->getXmlRect();
    if (button->getState() == "skip")
        text->setFrame(layout);
    else
        text->setFrame(ofRectangle(0, layout.y, button->getXmlRect().width, layout.height));
}

void RPGQuestWidget::showImage(const char* child, const std::string& property) {
    auto* image = dynamic_cast<JImage*>(findChild(child, false));
    if (!image) return;
    // The picture's file comes from a property of this entry, such as "frame_active"; without that
    // property an empty name is passed on.
    showImageFile(image, getOr(property, std::string()));
    image->prepare();
}

void RPGQuestWidget::updateImages() {
    if (!quest_) return;
    const Watch self = watch();
    showImage("frame", std::string("frame_") + (quest_->isActiveOrCurrent() ? "active" : "normal"));
    // Preparing the frame's image can end the entry, so the watch is tested before the second
    // picture.
    if (!self) return;
    showImage("quest_image", "quest_image_" + quest_->getId());
}

void RPGQuestWidget::showTexts() {
    if (!quest_) return;
    if (Label* title = findLabel(this, "title", true)) title->setText(true, quest_->getTitle());
    if (Label* description = findLabel(this, "description", true)) description->setText(false, quest_->text());
}

void RPGQuestWidget::showRewards() {
    if (!quest_) return;
    questWidgetLabel(this, "xp_amount", "+" + std::to_string(quest_->experienceReward));
    // This relies on the order of the reward types: those above kGold count as bottles. A new type
    // placed above it would show the bottle group with neither picture chosen for it.
    const bool bottles = quest_->rewardType > RPGQuest::kGold;
    questWidgetShow(findChild("bottle_reward", true), bottles);
    if (bottles) {
        questWidgetLabel(this, "bottle_amount", "+" + std::to_string(quest_->rewardAmount));
        questWidgetShow(findChild("img_red", true), quest_->rewardType == RPGQuest::kHealthBottles);
        questWidgetShow(findChild("img_blue", true), quest_->rewardType == RPGQuest::kPowerBottles);
    }
    questWidgetShow(findChild("money_reward", true), quest_->remainderGold > 0 || !bottles);
    // Two bottles with a remainder of 15 show "+15", and a plain reward of 40 gold without a
    // remainder shows "+40". For bottles without a remainder the label is still written, but its
    // group is hidden.
    questWidgetLabel(this, "money_amount",
                     "+" + std::to_string(quest_->remainderGold != 0 ? quest_->remainderGold : quest_->goldReward));
}

void RPGQuestWidget::onButtonClicked(JButton* button) {
    if (!quest_ || !button || button->getName() != "button") return;
    const Watch self = watch();
    if (button->getState() != "skip") {
        // Accepting can set off events that prepare or change the list, so the entry and the
        // pressed button are watched separately and both must still exist before the button is
        // changed.
        const Watch pressed = button->watch();
        sinceAcceptMs_ = 0.0;
        quest_->accept();
        if (self && pressed) {
            // The state changes at once, so the next click takes the skip path. The text with the
            // price is written by refresh.
            button->setState("skip");
            placeButtonText(button, findLabel(this, "button_text", true));
        }
        return;
    }
    // the second click of a double click on "Accept" asks nothing
    if (sinceAcceptMs_ < kDoubleClickMs) return;
    Application* application = Application::instance();
    if (!application) return;
    const uint32_t price = quest_->skipPrice();
    // There are three outcomes: enough gold asks for consent, too little gold offers the bank if
    // the device can sell currency, and otherwise a plain notice is shown.
    if (canAfford(price)) {
        const std::string text = safeFormat(questWidgetText("RPG_QUEST_ARE_YOU_SURE"), {std::to_string(price)});
        application->showPlainMessageBox(text, this, kTagSkip, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        return;
    }
    const std::string text = questWidgetText("RPG_SPEECH_GOLD02");
    Device* device = Device::instance();
    if (device && device->canBuyCurrency())
        application->showPlainMessageBox(text, this, kTagBank, "MESSAGEBOX_MORE", "MESSAGEBOX_NO");
    else
        application->showMessageBox(this, kTagNotice, text, "DISMISS", std::string());
}

// A price equal to the purse can be paid: 50 gold covers a price of 50 but not 51.
bool RPGQuestWidget::canAfford(uint32_t price) const { return price <= RPGGame::instance().purse.getAmount(); }

void RPGQuestWidget::payAndComplete(uint32_t price) {
    // The purse is tested again because its amount may have changed while the box was open.
    if (!quest_ || !canAfford(price)) return;
    // Completing the quest can remove this entry from under the call, so the last step goes
    // through a local pointer and not through the member.
    RPGQuest* quest = quest_;
    RPGGame::instance().purse.sub(price);
    quest->complete();
    quest->stopStageGoals();
}

void RPGQuestWidget::onDialogClosed(Dialog* dialog, int tag) {
    // an entry removed with its list while its box was shown does nothing
    if (!watch() || !quest_) return;
    auto* box = dynamic_cast<JMessageBox*>(dialog);
    // Only the left button counts as consent; any other way of closing the box changes nothing.
    // The notice's tag has no branch below, so it never leads to an action.
    if (!box || box->result != JMessageBox::ResultLeft) return;
    if (tag == kTagSkip) {
        payAndComplete(quest_->skipPrice());
    } else if (tag == kTagBank) {
        if (Application* application = Application::instance()) application->changeLayout("RPGBank", "crossfade");
    }
}

bool RPGQuestWidget::onEvent(Event* event) {
    if (!quest_ || !event || event->name() != "e_rpg_quest_complete") return false;
    const std::string* id = event->text();
    // The quest is recognised by the sender or by its id in the event's text. Nothing is redrawn
    // here; the entry changes when its list is prepared again.
    return event->sender() == quest_ || (id && *id == quest_->getId());
}

}  // namespace rpg
