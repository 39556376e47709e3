/*
 * Animates the entries of a menu page in and out and turns its commands into application commands.
 * prepare reads the item chosen last time, places each entry at a start point and queues its move
 * home; buttonClicked queues the opposite moves. Both fill the same effector group, which update
 * advances and unload empties. Home positions come from the XML rectangle, so they don't depend on
 * where an animation has left an entry.
 */
#include "screens/PlayMenu.h"

#include <cmath>

#include "effects/EffectorWidgetMove.h"
#include "game/Game.h"
#include "graphics/ScreenScale.h"
#include "gui/Easing.h"
#include "gui/GuiServices.h"
#include "screens/MenuSupport.h"
#include "utils/CsvParser.h"

const char* const PlayMenu::kChosenList = "PLAY_MENU";

namespace {

const char* const kContentName = "content_widget";
const char* const kEntryPrefix = "widget_";
const float kMoveSeconds = 0.1f;

float screenHeight() {
    // A logical height of 0 falls back to 768, which also keeps the delay formulas from dividing
    // by zero.
    const uint32_t height = ScreenScale::instance().logicalHeight;
    return height ? static_cast<float>(height) : 768.0f;
}

// The chosen item of the list's first text: the first cell of a one-row CSV; empty otherwise.
std::string chosenItem() {
    std::string text;
    // The predicate accepts any text, so the first message is taken; being popped, it affects one
    // fly-in only.
    GuiServices::get().popFirstMessage(PlayMenu::kChosenList, [](const std::string&) { return true; }, text);
    if (text.empty()) return std::string();
    CSVReader reader(',', '"');
    reader.parseString(text);
    // Text with no row or several rows counts as no choice, and the menu then flies in from above.
    if (reader.getRowCount() != 1) return std::string();
    return reader.getCell(0, 0);
}

}  // namespace

PlayMenu::PlayMenu() = default;

PlayMenu::~PlayMenu() = default;

Widget* PlayMenu::findContent() { return findChild(kContentName, true); }

void PlayMenu::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    Widget* content = findContent();
    if (!content) return;
    content->setButtonDelegate(this, true);

    const std::string item = chosenItem();
    Widget* chosen = item.empty() ? nullptr : content->findChild(kEntryPrefix + item, false);
    const float height = screenHeight();
    const EasingFunction ease = easing::byName("sindiminish");
    const float chosenY = chosen ? chosen->getXmlRect().y : 0.0f;
    for (Widget* entry : content->children()) {
        const ofPoint home(entry->getXmlRect().x, entry->getXmlRect().y);
        ofPoint start;
        float delay = 0;
        if (chosen == entry) {
            start = ofPoint(0, 0);
            delay = kMoveSeconds;
        } else if (chosen) {
            start = ofPoint(home.x, chosenY > home.y ? -300.0f : height + 100.0f);
            // Entries farther from the chosen one wait longer: with height 768, chosen y 100 and
            // home y 484 the delay is 384 * 0.7 / 768 + 0.1 = 0.45 s.
            delay = std::fabs(chosenY - home.y) * 0.7f / height + 0.1f;
        } else {
            start = ofPoint(home.x, -300.0f);
            // Lower entries start sooner: with height 768, home y 284 waits (1 - 384 / 768) * 0.7
            // = 0.35 s and home y 668 starts at once.
            delay = (1.0f - std::fabs(home.y + 100.0f) / height) * 0.7f;
        }
        // Placed at the start point right away, so that an entry waits out its delay there and not
        // at home.
        entry->setPosition(start);
        effectors_.add(EffectorWidgetMove::createMoveTo(entry, home, delay, kMoveSeconds, ease), true);
    }
}

void PlayMenu::unload() {
    Widget::unload();
    effectors_.clear();
}

void PlayMenu::update(double& elapsed) {
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self) return;
    // The effectors get a copy, so whatever they do to the time doesn't reach the caller through
    // elapsed.
    double time = elapsed;
    effectors_.update(time);
}

void PlayMenu::buttonClicked(JButton* button) {
    if (!button || button->getName() == "main_game") return;
    Widget* content = findContent();
    if (!content) return;
    Widget* clicked = content->findChild(kEntryPrefix + button->getName(), false);
    if (!clicked) return;
    const float height = screenHeight();
    const float clickedY = clicked->getXmlRect().y;
    const EasingFunction ease = easing::byName("linear");
    for (Widget* entry : content->children()) {
        const ofPoint home(entry->getXmlRect().x, entry->getXmlRect().y);
        ofPoint target(home.x, clickedY > home.y ? -100.0f : height + 100.0f);
        if (entry == clicked) target = ofPoint(0, 0);
        // Starts the fly-out from home even when the click comes before the fly-in has ended.
        entry->setPosition(home);
        effectors_.add(EffectorWidgetMove::createMoveTo(entry, target, 0.0f, kMoveSeconds, ease), true);
    }
}

bool PlayMenu::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "main_game") {
        const std::string layout = menus::paramAt(params, 0);
        const std::string transition = menus::paramAt(params, 1);
        const std::string main = menus::mainGameName();
        Game* game = menus::findGame(main);
        if (!game) return true;  // no main game: nothing to open or start
        // An unlocked main game opens the requested page; a locked one is started directly, with
        // the same transition.
        if (menus::isUnlocked(*game))
            menus::appCommand("layout", {layout, transition});
        else
            menus::appCommand("play_episode", {main, transition, "1"});
        return true;
    }
    if (name == "play_episode") {
        // without a game, or with a name no game has, nothing starts
        if (params.empty() || !menus::findGame(params[0])) return true;
        menus::markFirstShow(params[0]);
        menus::appCommand("play_episode", params);
        return true;
    }
    return false;
}
