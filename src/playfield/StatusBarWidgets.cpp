/*
 * Fills the status bar's widgets from the current game, the game flow, the commodities, the offers
 * and the configuration. Child widgets are looked up by name and may be missing, in which case the
 * part that needs them is skipped. New data arrives in two ways: bus events trigger a refresh,
 * while update drives what moves with time, namely flashes, the light display and the offer
 * countdown. The event handlers here return false even when they acted on the event. Several
 * widgets keep plain pointers to children from prepare on, so prepare has to come before refresh
 * or update can show anything.
 */
#include "playfield/StatusBarWidgets.h"

#include <tinyxml.h>

#include <cmath>
#include <set>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "effects/AnimationController.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "gui/ProgressBarWidget.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/PaneControllerWidget.h"
#include "shop/AutoAction.h"
#include "shop/AutoOffers.h"
#include "utils/SafeFormat.h"
#include "utils/WallClock.h"
#include "utils/XmlUtils.h"
#include "playfield/PlayfieldModule.h"

namespace {

Config* statusBarConfig() {
    Application* application = Application::instance();
    return application ? application->getConfig() : nullptr;
}

// Reads as 0 while there is no application or configuration, so callers need no null check but
// cannot tell this from a stored 0.
uint32_t configUInt(const std::string& key) {
    Config* config = statusBarConfig();
    return config ? config->getUInt(key) : 0;
}

std::string configString(const std::string& key) {
    Config* config = statusBarConfig();
    return config ? config->getString(key) : std::string();
}

const char* attribute(TiXmlElement* element, const char* name) {
    return element ? element->Attribute(name) : nullptr;
}

// Gives null both when no child has the name and when the child is of another type; root itself
// must not be null.
template <class T>
T* findAs(Widget* root, const std::string& name, bool recursive) {
    return dynamic_cast<T*>(root->findChild(name, recursive));
}

void subscribe(const char* name, EventListener* listener) {
    EventDispatcher::instance().addListener(name, listener);
}

void leaveBus(EventListener* listener) {
    // Asks for the dispatcher's existence first, because a widget can be taken down after the
    // dispatcher has gone.
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(listener);
}

Game* statusBarGame() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getCurrentGame() : nullptr;
}

// The light type 3 means unlimited light.
bool unlimitedLight() { return configUInt("initgame_params_light_type") == 3; }

}  // namespace

std::string statusBarText(const std::string& key) {
    Localization* localization = Localization::instance();
    // Without a localization the key itself comes back, and callers then use it as their format
    // text.
    return localization ? localization->getString(key) : key;
}

// --- counters ------------------------------------------------------------------------------

BaseStatusBarCounter::~BaseStatusBarCounter() { stopListening(); }

void BaseStatusBarCounter::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (const char* text = attribute(element, "alias")) alias_ = text;
}

void BaseStatusBarCounter::prepare() {
    Widget::prepare();
    value_ = findAs<Label>(this, "value", true);
    // one line: the label neither wraps nor measures, its colour markup still works
    if (value_) value_->setNoFormat(true);
    // Needs value_ from the lines above: the refresh of both counters returns at once without the
    // label.
    refresh();
    subscribe("event_update_statusbar", this);
}

// Formats in two steps: the found count is wrapped in colour markup first, and that string then
// goes into the localized text as its first argument, with the plain total as the second. A
// translation must therefore take a string first and a number second.
void BaseStatusBarCounter::refreshText() {
    if (!value_) return;
    FlashColorRecord& record = flashRecord();
    const uint32_t color = blendFlashColor(record, value_->getTextColor());
    // Remembers whether this text was drawn during a flash, which update needs to notice the end
    // of one.
    drawnFlashing_ = record.active;
    const std::string coloured =
        safeFormat("{{color=%08x}}%d{{/color}}", {static_cast<unsigned>(color), static_cast<unsigned>(found_)});
    value_->setText(false, safeFormat(statusBarText(alias_), {coloured, static_cast<unsigned>(total_)}));
}

void BaseStatusBarCounter::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self.alive()) return;
    FlashColorRecord& record = flashRecord();
    // A time step that is infinite or not a number would spoil the sum for good, so it is left
    // out.
    if (std::isfinite(elapsed)) record.elapsed += elapsed;
    // drawnFlashing_ brings one more redraw after the flash has ended; without it the label would
    // keep the last flash colour.
    if (record.active || drawnFlashing_) refreshText();
}

bool BaseStatusBarCounter::onEvent(Event* event) {
    if (event->name() == "event_update_statusbar") {
        refresh();
        flashRecord().start(0xFFFF0000u, 3, 1500.0);
        // refresh has already drawn the new counts, but before the flash started; this second
        // drawing shows its first colour.
        refreshText();
    }
    return false;
}

// The record is a function-local static, so all callers share one flash and it outlives any single
// widget. The groups have a record of their own, which keeps the two kinds independent.
FlashColorRecord& BaseStatusBarElements::sharedFlash() {
    static FlashColorRecord record;
    return record;
}

FlashColorRecord& BaseStatusBarGroups::sharedFlash() {
    static FlashColorRecord record;
    return record;
}

void StatusBarElements::refresh() {
    if (!value_) return;
    GameFlow* flow = GameFlow::instance();
    if (flow) {
        // the current game's own count, the one its episode menu shows too
        const GameFlow::ElementCounts counts = flow->countGameElements(flow->getCurrentGameName());
        found_ = counts.first;
        total_ = counts.second;
    } else {
        // Without a game flow the counter shows 0 of 0 rather than numbers left from an earlier
        // game.
        found_ = total_ = 0;
    }
    refreshText();
}

void StatusBarGroups::refresh() {
    if (!value_) return;
    GameFlow* flow = GameFlow::instance();
    // the current game's own groups: opened out of shown
    const GameFlow::ElementCounts counts =
        flow ? flow->countGameGroups(flow->getCurrentGameName()) : GameFlow::ElementCounts(0, 0);
    found_ = counts.first;
    total_ = counts.second;
    refreshText();
}

// --- progress ------------------------------------------------------------------------------

StatusBarProgress::~StatusBarProgress() { stopListening(); }

void StatusBarProgress::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (const char* text = attribute(element, "alias")) alias_ = text;
    if (const char* text = attribute(element, "includeClosedButDiscovered"))
        includeClosedButDiscovered_ = std::atoi(text) != 0;
}

void StatusBarProgress::prepare() {
    Widget::prepare();
    value_ = findAs<Label>(this, "value", true);
    refresh();
    subscribe("event_element_opened", this);
}

void StatusBarProgress::refresh() {
    if (!value_) return;
    Game* game = statusBarGame();
    uint32_t percent = 0;
    if (game) {
        // The percentage is cut off, not rounded: 2 of 3 gives 66, and 199 of 200 gives 99, so 100
        // is not shown early. The product is formed in 64 bits because a 32-bit count times 100
        // could overflow.
        const std::pair<int32_t, int32_t> progress = game->getProgress(false, false, includeClosedButDiscovered_);
        // a game without elements to find counts as 0 percent
        if (progress.first > 0 && progress.second > 0)
            percent = static_cast<uint32_t>(static_cast<uint64_t>(progress.first) * 100u /
                                            static_cast<uint64_t>(progress.second));
    }
    value_->setText(false, safeFormat(statusBarText(alias_), {percent}));
}

bool StatusBarProgress::onEvent(Event* event) {
    // Without a current game the event is ignored, so the last percentage stays instead of
    // dropping to 0.
    if (event->name() == "event_element_opened" && statusBarGame()) refresh();
    return false;
}

// --- light ---------------------------------------------------------------------------------

StatusBarPentagram::~StatusBarPentagram() { stopListening(); }

// The bar and the two labels "pentagram_more" and "pentagram_stat" must be direct children; the
// button, the infinity label and the animations may sit at any depth.
void StatusBarPentagram::findParts() {
    progress_ = findAs<ProgressBarWidget>(this, "pentagram_progress", false);
    more_ = findAs<Label>(this, "pentagram_more", false);
    stat_ = findAs<Label>(this, "pentagram_stat", false);
    button_ = findAs<JButton>(this, "pentagram_btn", true);
    infinity_ = findAs<Label>(this, "label_infinity", true);
    flashOn_ = findAs<AnimationController>(this, "flash_on", true);
    flashOff_ = findAs<AnimationController>(this, "flash_off", true);
}

void StatusBarPentagram::prepare() {
    subscribe("pentagram_power_changed", this);
    Widget::prepare();
    GameFlow* flow = GameFlow::instance();
    shownPercent_ = flow ? flow->getShownLightPercent() : 0.0;
    // Has to precede showPower and updateButton, which work through the pointers found here.
    findParts();
    showPower(shownPercent_);
    // Two light values are in use: the shown percent drives the bar and the step text, while the
    // light percent decides the flashes and the recharge line.
    updateButton(flow ? flow->getLightPercent() : 0);
    // Forgets the recharge time last written, so the next positive one is written even if it is
    // the same.
    shownRecharge_ = 0;
}

void StatusBarPentagram::unload() {
    shownPercent_ = 0;
    shownRecharge_ = 0;
    Widget::unload();
    leaveBus(this);
}

void StatusBarPentagram::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self.alive()) return;
    GameFlow* flow = GameFlow::instance();
    const double shown = flow ? flow->getShownLightPercent() : 0.0;
    // The bar and its text are set again only when the shown value has changed, although this runs
    // on every update.
    if (shown != shownPercent_) {
        shownPercent_ = shown;
        showPower(shown);
    }
    updateMoreLight();
}

// Turns a percentage into the bar's fraction and a text of whole steps. With a maximum of 100, an
// increment of 5 and 50 percent, the fraction is 0.5 and the text "10/20". Without the bar the
// text is not updated either.
void StatusBarPentagram::showPower(double percent) {
    if (!progress_) return;
    if (!std::isfinite(percent)) percent = 0;
    const double fraction = percent * 0.01;
    if (stat_) {
        // Only the low eight bits count, here and for the increment: a configured 300 would be
        // read as 44.
        const uint32_t maxPower = configUInt("lightpower_max_power") & 0xFFu;
        GameFlow* flow = GameFlow::instance();
        uint32_t increment = (flow ? flow->getLightIncrement() : 0) & 0xFFu;
        // an increment of 0 counts every point as a step
        if (increment == 0) increment = 1;
        float steps = static_cast<float>(maxPower * fraction / increment);
        if (!std::isfinite(steps) || steps < 0) steps = 0;
        // The cast below cuts off the fraction, so a step more than 95 percent full is counted as
        // complete: 9.97 becomes 10.97 and shows as 10, while 9.90 shows as 9.
        if (steps - std::floor(steps) > 0.95f) steps += 1.0f;
        stat_->setText(false, std::to_string(static_cast<long long>(steps)) + "/" +
                                 std::to_string(maxPower / increment));
    }
    // The bar takes the exact fraction, so it can stand between two of the steps named in the
    // text.
    progress_->setValue(fraction);
}

void StatusBarPentagram::updateMoreLight() {
    if (!more_) return;
    if (unlimitedLight()) {
        more_->setVisible(false);
        if (stat_) stat_->setVisible(false);
        return;
    }
    // Undoes the hiding above, in case the light was unlimited before and no longer is.
    if (stat_) stat_->setVisible(true);
    // A hidden line stays hidden here; updateButton is what brings it back when the light changes.
    if (more_->isHidden()) return;
    GameFlow* flow = GameFlow::instance();
    const int64_t left = flow ? flow->getLightRechargeTimeLeft() : 0;
    // The text is built again only when the time left differs from the one last written.
    if (left > 0 && left == shownRecharge_) return;
    if (left > 0) {
        shownRecharge_ = left;
        const std::string duration = formatDuration(kStandardTimeFormat, left, more_->getTextColor());
        more_->setText(false, safeFormat(statusBarText("MORE_LIGHT"), {duration}));
        return;
    }
    // Reached when no recharge time is left, or when there is no game flow to ask.
    more_->setVisible(false);
}

void StatusBarPentagram::updateButton(double percent) {
    // Read from the configuration on each call, so a change of light type shows at the next power
    // event.
    if (infinity_) infinity_->setVisible(unlimitedLight());
    if (button_) {
        const std::string before = button_->getState();
        button_->setState(configString("initgame_params_light_type"));
        // Compares the button's own state before and after, so a type it already had, or did not
        // take on, causes no redraw.
        if (button_->getState() != before) {
            GameFlow* flow = GameFlow::instance();
            showPower(flow ? flow->getShownLightPercent() : 0.0);
        }
    }
    if (flashOn_ && flashOff_) {
        flashOn_->resetOnUnload = false;
        flashOff_->resetOnUnload = false;
        // Exactly 5 percent counts as low. The isPlaying checks make each change happen once: a
        // fall from 6 to 5 starts flash_on, a further fall to 4 leaves it running, and a rise to 6
        // stops it and plays flash_off. Both animations must exist, or neither is touched.
        if (percent > 5 && flashOn_->isPlaying()) {
            flashOn_->stop();
            flashOff_->play(false);
        } else if (percent <= 5 && !flashOn_->isPlaying()) {
            flashOn_->play(false);
            flashOff_->stop();
        }
    }
    // at full light there is no recharge line
    if (more_) more_->setVisible(static_cast<double>(configUInt("lightpower_max_power")) > percent);
}

bool StatusBarPentagram::onEvent(Event* event) {
    if (event->name() == "pentagram_power_changed") {
        GameFlow* flow = GameFlow::instance();
        updateButton(flow ? flow->getLightPercent() : 0);
    }
    return false;
}

// --- commodity item ------------------------------------------------------------------------

StatusBarItem::~StatusBarItem() { stopListening(); }

void StatusBarItem::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (const char* text = attribute(element, "commodity")) commodity_ = text;
}

void StatusBarItem::prepare() {
    Widget::prepare();
    refresh();
    subscribe("commodity_cgf_changed", this);
    subscribe("event_statusbar_item_flash", this);
}

void StatusBarItem::refresh() {
    Widget* on = findChild("icon_on", true);
    Widget* off = findChild("icon_off", true);
    Commodities* registry = Commodities::instance();
    Commodity* item = registry ? registry->get(commodity_) : nullptr;
    if (!item) {
        // An unknown commodity, or a registry that is not there yet, hides the whole item; a later
        // commodity event shows it again once the lookup succeeds.
        setVisible(false);
        return;
    }
    setVisible(true);
    // The two icons exclude each other: an amount of 0 shows icon_off, 1 or more shows icon_on.
    const bool held = item->getAmount() > 0;
    if (on) on->setVisible(held);
    if (off) off->setVisible(!held);
}

void StatusBarItem::flash() {
    if (AnimationController* animation = findAs<AnimationController>(this, "flash", true)) animation->play(true);
}

bool StatusBarItem::onEvent(Event* event) {
    if (event->name() == "commodity_cgf_changed") {
        refresh();
    } else if (event->name() == "event_statusbar_item_flash") {
        const std::string* text = event->text();
        const char* cText = event->cText();
        // The commodity name may come as a string or as a C string, the string being preferred.
        // Each item on the bus gets the event, so the name decides which one flashes; an event
        // without text flashes none.
        const std::string name = text ? *text : cText ? std::string(cText) : std::string();
        if (!name.empty() && name == commodity_) flash();
    }
    return false;
}

// --- offer countdown -----------------------------------------------------------------------

std::string offerCountdownText(const std::string& format, int64_t seconds, uint32_t color) {
    const std::string time = formatDuration(kStandardTimeFormat, seconds, color);
    std::string together;
    // Each replaced space grows from one byte to two, so the 8 spare bytes cover eight spaces
    // without another allocation.
    together.reserve(time.size() + 8);
    // Going byte by byte is enough in UTF-8, where the space byte cannot be part of a longer
    // character. The no-break spaces keep a wrapping label from splitting the time over two lines.
    for (char c : time) {
        if (c == ' ')
            together += "\xC2\xA0";  // U+00A0, a no-break space
        else
            together += c;
    }
    return safeFormat(format, {together});
}

StatusBarActionBox::~StatusBarActionBox() { stopListening(); }

void StatusBarActionBox::prepare() {
    Widget::prepare();
    timer_ = findAs<Label>(this, "timer", true);
    // Zero marks that no second has been counted yet, so the first updateCountdown shows the
    // loaded time without taking anything off.
    lastSecond_ = 0;
    format_ = statusBarText(getOr("alias", std::string("%s")));
    reloadTimeLeft();
    updateCountdown();
    subscribe("commodity_cgf_changed", this);
}

void StatusBarActionBox::reloadTimeLeft() {
    AutoOffers& offers = AutoOffers::instance();
    timeLeft_ = offers.getNearestOfferTimeLeft();
    // The starter kit is asked only when no offer has time left, so a running offer takes
    // precedence.
    if (timeLeft_ <= 0) timeLeft_ = getStarterKitTimeLeft();
}

// Counts down by the clock rather than by frames, so a pause between updates is taken off in one
// go. With one second per pass, 1 becomes 0 and hides the box, the next pass reaches -1 and loads
// again, and an offer with 600 seconds left would then appear in that same pass.
void StatusBarActionBox::updateCountdown() {
    if (!timer_) return;
    const int64_t now = Commodity::now();
    // At most one pass per second: a time reloaded by an event within the same second is written
    // on the next one.
    if (now == lastSecond_) return;
    // a clock set back counts as no time passed
    if (lastSecond_ > 0) timeLeft_ -= wallclock::secondsSince(lastSecond_, now);
    lastSecond_ = now;
    if (timeLeft_ < 0) reloadTimeLeft();
    if (timeLeft_ > 0)
        timer_->setText(false, offerCountdownText(format_, timeLeft_, timer_->getTextColor()));
    // Runs after the reload, so the box stays in view when a new offer directly follows the old
    // one.
    setConditionVisible(timeLeft_ > 0);
}

void StatusBarActionBox::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self.alive()) return;
    updateCountdown();
}

bool StatusBarActionBox::onEvent(Event* event) {
    if (event->name() == "commodity_cgf_changed") {
        reloadTimeLeft();
        updateCountdown();
    }
    return false;
}

// --- puzzle target -------------------------------------------------------------------------

void StatusBarGoal::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (const char* text = attribute(element, "icon_height")) {
        const float height = static_cast<float>(std::atof(text));
        // atof also accepts words such as "nan" and "inf", which would make the icon's frame
        // unusable, so they count as a height of 0.
        iconHeight_ = std::isfinite(height) ? height : 0.0f;
    }
    if (const char* text = attribute(element, "msg_alias")) messageAlias_ = text;
}

void StatusBarGoal::prepare() {
    Widget::prepare();
    text_ = findAs<Label>(this, "text", true);
    icon_ = findAs<JImage>(this, "icon", true);
    refresh();
}

void StatusBarGoal::refresh() {
    Game* game = statusBarGame();
    LogicEpisode* episode = game ? game->getEpisode() : nullptr;
    // Without an episode that has a target, icon and text keep what they had.
    if (!episode || !episode->has("targetElement")) return;
    const std::string target = episode->getOr("targetElement", std::string());
    Application* application = Application::instance();
    ElementImagesManager2* pictures = application ? PlayfieldModule::of(*application).getElementImagesManager() : nullptr;
    if (icon_ && pictures) {
        const ImageRect picture = pictures->getElementImage(target);
        icon_->setImage(picture.image);
        icon_->setTexRect(picture.rect);
        // a picture without height keeps the icon square rather than dividing by zero
        const float ratio = picture.rect.height > 0 ? picture.rect.width / picture.rect.height : 1.0f;
        // The height is fixed by the XML and the width follows the picture: with a height of 40, a
        // 60 by 30 picture gives 80 by 40.
        const float width = std::isfinite(ratio) ? iconHeight_ * ratio : iconHeight_;
        icon_->setFrame(ofRectangle(0, 0, width, iconHeight_));
    }
    // The element's name serves as a localization key too, so it is translated before it goes into
    // the message.
    if (text_) text_->setText(false, safeFormat(statusBarText(messageAlias_), {statusBarText(target)}));
}

// --- quest end message ---------------------------------------------------------------------

StatusBarQuestEndMsg::~StatusBarQuestEndMsg() { stopListening(); }

void StatusBarQuestEndMsg::prepare() {
    Widget::prepare();
    text_ = findAs<Label>(this, "text", true);
    progress_ = findChild("progress", true);
    refresh();
    subscribe("game_status_change", this);
}

// Shows either the status text or the progress child: an empty status hides the text and shows the
// progress, any other does the reverse. Without a game both stay as they are.
void StatusBarQuestEndMsg::refresh() {
    Game* game = statusBarGame();
    if (!game) return;
    const std::string status = game->getOr("game_status", std::string());
    if (text_) {
        text_->setText(true, status);
        text_->setVisible(!status.empty());
    }
    if (progress_) progress_->setVisible(status.empty());
}

bool StatusBarQuestEndMsg::onEvent(Event* event) {
    if (event->name() == "game_status_change") refresh();
    return false;
}

// --- pane control --------------------------------------------------------------------------

StatusBarControl::~StatusBarControl() { stopListening(); }

void StatusBarControl::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (const char* text = attribute(element, "events")) eventName_ = text;
    if (const char* text = attribute(element, "handler")) handlerName_ = text;
}

void StatusBarControl::prepare() {
    Widget::prepare();
    controller_ = findAs<PaneControllerWidget>(this, "controller", true);
    // The event name comes from the XML, so a control without one listens to nothing and can still
    // be driven by its command handler.
    if (!eventName_.empty()) EventDispatcher::instance().addListener(eventName_, this);
    if (!handlerName_.empty()) CommandHandler::registerHandler(handlerName_, this);
}

void StatusBarControl::unload() {
    CommandHandler::unregister(handlerName_, this);
    leaveBus(this);
    Widget::unload();
}

bool StatusBarControl::onEvent(Event* event) {
    if (eventName_.empty() || event->name() != eventName_) return false;
    const std::vector<std::string>* data = event->stringList();
    // The list holds the pane name and, optionally, a transition; an event with no list or an
    // empty one is ignored.
    if (!data || data->empty()) return false;
    changePane((*data)[0], data->size() > 1 ? (*data)[1] : std::string());
    return false;
}

bool StatusBarControl::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name != "change" || params.empty()) return false;
    changePane(params[0], params.size() > 1 ? params[1] : std::string());
    // Reports the command as handled even if changePane finds nothing to do, for example without a
    // controller.
    return true;
}

// Counts requests for the pane on show, so that it closes only when as many "back" requests have
// come. Once a pane is current, a second request raises requests_ from 1 to 2; the first "back"
// lowers it to 1 and returns, and the second switches back. Asking for a different pane starts
// again at 1 and drops the old count.
void StatusBarControl::changePane(const std::string& requested, const std::string& transition) {
    if (requested.empty() || !controller_) return;
    std::string name = requested;
    if (name == controller_->getCurrentPane()) {
        Widget* pane = controller_->getPane(name);
        // A pane marked "toggle" is not counted: asking for it while it is on show means "back",
        // so the same request opens and closes it.
        if (pane && std::atoi(pane->getOr("toggle", std::string("0")).c_str()) != 0) name = "back";
    }
    if (name == "back") {
        if (requests_ > 1) {
            --requests_;
            return;
        }
        // Reset before the switch, so a "back" that arrives with a count of 0 or 1 goes to the
        // controller and leaves no count behind.
        requests_ = 0;
        controller_->switchTo("back", transition);
    } else if (name == controller_->getCurrentPane()) {
        ++requests_;
    } else {
        requests_ = 1;
        controller_->switchTo(name, transition);
    }
}
