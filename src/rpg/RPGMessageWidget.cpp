/*
 * Shows short game messages one at a time in a widget that slides in, holds and slides out again.
 * An event becomes an entry with a text and an icon kind; when the widget is idle it is shown at
 * once, otherwise it waits until the update has brought the state back to idle. The frame update
 * drives the states in a fixed circle, and the same move effector serves both directions, so its
 * direction must be restored before the next message.
 */
#include "rpg/RPGMessageWidget.h"

#include <utility>

#include <tinyxml.h>

#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "effects/EffectorWidgetMove.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "rpg/RPGGame.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

namespace {

std::string messageWidgetText(const std::string& key) {
    Localization* localization = Localization::instance();
    return localization ? localization->getString(key) : key;
}

}  // namespace

RPGMessageWidget::RPGMessageWidget() : move_(new EffectorWidgetMove()) { move_->setTarget(this); }

RPGMessageWidget::~RPGMessageWidget() { stopListening(); }

void RPGMessageWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    // Seconds become milliseconds, so 1.5 gives 1500; without the attribute the hold ends on its
    // first frame.
    holdMs_ = static_cast<double>(getXmlAttributeFloat(element, "time", 0.0f)) * 1000.0;
    move_->load(element);
    move_->setTarget(this);
}

void RPGMessageWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    setVisible(false);
    EventDispatcher::instance().addListener("e_rpg_show_message", this);
}

void RPGMessageWidget::deactivate() {
    // The existence test keeps a late deactivation from asking for a dispatcher that is no longer
    // there.
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    setVisible(false);
    Widget::deactivate();
}

bool RPGMessageWidget::onEvent(Event* event) {
    if (!event || event->name() != "e_rpg_show_message") return false;
    // Messages posted while the game is not live are dropped, not kept for later.
    if (RPGGame::instance().live != 1) return false;
    queueMessage(event->json());
    if (state_ == kIdle) {
        showNext();
        rewind();
    }
    return false;
}

void RPGMessageWidget::queueMessage(JsonDocument* data) {
    if (!data) return;
    const JsonValue root = data->getRoot();
    const std::string type = root.getMember("type").asString();
    const int value = root.getMember("value").asInt();
    // A negative number brings its own minus: 50 reads "+50!" and -20 reads "-20!".
    const std::string sign = value >= 0 ? "+" : "";
    Entry entry;
    if (type == "money") {
        if (value == 0) return;
        entry.text = sign + std::to_string(value) + "!";
        // A missing currency counts as gold; any other name gets the second currency's icon.
        entry.icon = root.getMember("currency").asStringOr("gold") == "gold" ? kGold : kCurrency;
    } else if (type == "experience") {
        entry.text = sign + std::to_string(value) + "!";
        entry.icon = kExperience;
    } else if (type == "levelup") {
        entry.text = messageWidgetText("RPG_LEVELUP");
        entry.icon = kLevelUp;
    } else if (type == "default" || type.empty()) {
        entry.text = root.getMember("message").asString();
        entry.icon = kPlain;
    } else {
        return;
    }
    if (entry.text.empty()) return;
    // The loop after this keeps just the newest entry, so of three messages arriving during a
    // display only the last is shown afterwards.
    pending_.push_back(std::move(entry));
    while (pending_.size() > 1) pending_.pop_front();
}

void RPGMessageWidget::showIcons(int icon) {
    static const char* const kIcons[] = {"icon_money", "icon_exp", "icon_gem"};
    const char* shown = icon == kGold ? kIcons[0] : icon == kExperience ? kIcons[1] : icon == kCurrency ? kIcons[2] : nullptr;
    for (const char* name : kIcons) {
        // Comparing pointers is enough, as both come from the same array; a null choice hides all
        // three icons.
        if (JImage* image = findImage(this, name, true)) image->setVisible(name == shown);
    }
}

void RPGMessageWidget::showNext() {
    if (pending_.empty()) return;
    const Entry entry = pending_.front();
    pending_.pop_front();
    showIcons(entry.icon);
    Label* message = findLabel(this, "message", true);
    current_ = Ref<Label>();
    // Texts without an icon prefer the centred label; if the layout has none, the ordinary label
    // takes over below.
    if (entry.icon == kPlain || entry.icon == kLevelUp) {
        if (Label* centred = findLabel(this, "centered_message", true)) {
            current_ = Ref<Label>(centred);
            centred->setVisible(false);
            if (message) message->setVisible(false);
        }
    }
    if (!current_.get()) current_ = Ref<Label>(message);
    Label* label = current_.get();
    if (label) label->setText(false, entry.text);
    heldMs_ = 0;
    state_ = kSlidingIn;
    setVisible(true);
    if (label) label->setVisible(true);
}

void RPGMessageWidget::rewind() {
    move_->reset();
    // The slide out left the move reversed, so it is reversed once more to slide in again.
    if (slideBackPending_) {
        move_->reverse();
        slideBackPending_ = false;
    }
}

void RPGMessageWidget::update(double& elapsed) {
    const Watch self = watch();
    // The move works on a copy, leaving the frame's full time for the hold timer and the base
    // update.
    double step = elapsed;
    move_->update(step);
    switch (state_) {
        case kIdle:
            showNext();
            rewind();
            break;
        case kSlidingIn:
            if (move_->isFinished()) state_ = kHolding;
            break;
        case kHolding:
            heldMs_ += elapsed;
            // With a hold of 1000 ms and frames of 400 ms the sum reaches 1200 on the third frame,
            // which starts the slide out.
            if (holdMs_ <= heldMs_) {
                move_->reset();
                move_->reverse();
                slideBackPending_ = true;
                state_ = kSlidingOut;
                heldMs_ = 0;
            }
            break;
        case kSlidingOut:
            if (move_->isFinished()) {
                // A waiting entry is picked up by the idle branch on the next update, or earlier
                // by a new event.
                state_ = kIdle;
                setVisible(false);
                if (Label* label = current_.get()) label->setVisible(false);
                current_ = Ref<Label>();
            }
            break;
        default:
            break;
    }
    if (!self) return;
    Widget::update(elapsed);
}

}  // namespace rpg
