/*
 * Keeps the parts of an episode's menu entry in step with the state of the game it is named after.
 * The work is done in refresh(), which looks the game up anew each time, so nothing about the game
 * is cached between calls; preparation runs it once and then registers for the unlock event, which
 * runs it again. The touch methods form a second path: a press on a locked entry that no child
 * takes is remembered in one flag, and its release inside the entry is turned into a click on the
 * "unlock" button.
 */
#include "screens/EpisodeButton.h"

#include <tinyxml.h>

#include <cstdlib>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "gui/AnimationWidget.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "utils/SafeFormat.h"
#include "utils/XmlUtils.h"

namespace {

const char* const kUnlockedEvent = "e_game_unlocked";

// Either flag is enough: the game's own or the one on its episode data. A game without episode
// data is judged by its own flag alone.
bool episodeUnlocked(const Game& game) {
    const LogicEpisode* episode = game.getEpisode();
    return game.isUnlocked() || (episode && episode->unlocked);
}

// Without an application or its settings the mode counts as off, so adult games are then not
// forced to look locked.
bool kidsModeOn() {
    const Application* app = Application::instance();
    const Config* config = app ? app->getConfig() : nullptr;
    return config && config->getBool("options_kids_safe");
}

void show(Widget* part, bool visible) {
    if (part) part->setVisible(visible);
}

Widget* directChild(Widget* parent, const char* name) { return parent->findChild(name, false); }

}  // namespace

EpisodeButton::EpisodeButton() = default;

EpisodeButton::~EpisodeButton() { stopListening(); }

void EpisodeButton::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (element) hideProgress_ = getXmlAttributeInt(element, "hide_progress", hideProgress_ ? 1 : 0) != 0;
}

void EpisodeButton::prepare() {
    // The base preparation may end with this widget deleted; the watch tells, and no member may be
    // touched after that.
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    refresh();
    EventDispatcher::instance().addListener(kUnlockedEvent, this);
}

void EpisodeButton::deactivate() {
    EventDispatcher::instance().removeListener(this);
    Widget::deactivate();
}

bool EpisodeButton::onEvent(Event* event) {
    if (event) refresh();
    return false;
}

void EpisodeButton::refresh() {
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getGame(getName()) : nullptr;
    bool unlocked = false;
    bool completed = false;
    if (game) {
        game->setLastSeen(Game::programStartTime());
        unlocked = episodeUnlocked(*game);
        completed = game->isCompleted();
        const LogicEpisode* episode = game->getEpisode();
        // The property is text: "1" parses to 1 and marks an adult game, while "0", a missing
        // value or a word without leading digits gives 0 and does not.
        const bool adult = episode && std::strtol(episode->getOr("adult", "0").c_str(), nullptr, 10) != 0;
        // Only the local flag changes, not the game, so a later refresh with the mode off shows
        // the entry unlocked again. Completion is left alone.
        if (adult && kidsModeOn()) unlocked = false;
    }

    if (JButton* play = dynamic_cast<JButton*>(findChild("play", true))) {
        play->setVisible(unlocked);
        // A completed game whose button has no "ready" picture stays in the default state, whose
        // name is the empty string.
        const bool ready = completed && play->getStateImagePaths().count("ready");
        play->setState(ready ? "ready" : std::string());
        Label* stats = dynamic_cast<Label*>(play->findChild("statsElements", false));
        if (stats && game) {
            const Localization* strings = Localization::instance();
            const std::string format = strings ? strings->getString("TITLE_EPISODE_ELEMENTS") : "TITLE_EPISODE_ELEMENTS";
            // the game's one count, the same as its status bar shows
            const GameFlow::ElementCounts counts = flow->countGameElements(getName());
            const std::string text = safeFormat(format, {static_cast<unsigned long long>(counts.first),
                                                         static_cast<unsigned long long>(counts.second)});
            stats->setText(true, text);
        }
    }
    show(findChild("ready", true), completed);
    show(directChild(this, "locked"), !unlocked);
    if (Widget* iconLocked = directChild(this, "icon_locked")) {
        iconLocked->setVisible(!unlocked);
        show(directChild(this, "icon"), unlocked);
    }
    // With the option on, an unlocked game shows its progress only until it is completed; with it
    // off, being unlocked is enough.
    show(findChild("unloced_progress", true), hideProgress_ ? unlocked && !completed : unlocked);
    show(findChild("unloced_reset", true), unlocked);
    if (AnimationWidget* clickMe = dynamic_cast<AnimationWidget*>(findChild("anim_click_me", true))) {
        if (shouldShowClickMe()) clickMe->play(false);
    }
    show(findChild("icon_buy", true), !(flow && flow->isAdultHidden(getName())));
}

bool EpisodeButton::shouldShowClickMe() const {
    const GameFlow* flow = GameFlow::instance();
    const Game* game = flow ? flow->getGame(getName()) : nullptr;
    if (!game || game->isCompleted() || !episodeUnlocked(*game) || game->getType() != "main") return false;
    const PackageList& packages = flow->getPackageList();
    // The chain is walked from its first game, and the first unlocked, unfinished one decides.
    // With game 1 completed and games 2 and 3 open, the entry of 2 returns true at its own name,
    // while that of 3 stops at 2 and returns false.
    for (const std::string& name : packages.getChainOf(packages.getFirstGameName(), true)) {
        if (name == getName()) return true;
        const Game* other = flow->getGame(name);
        if (other && episodeUnlocked(*other) && !other->isCompleted()) return false;
    }
    return false;
}

// --- a tap on a locked entry ------------------------------------------------------------------

bool EpisodeButton::touchDown(const ofPoint& point) {
    lockedTap_ = false;
    const Watch self = watch();
    const bool taken = Widget::touchDown(point);
    // A press that deleted the entry is reported as taken, like one a child took; in both cases
    // lockedTap_ stays false.
    if (!self || taken) return true;
    Widget* locked = findChild("locked", false);
    if (!locked || !locked->isVisible() || !isInside(toLocal(point))) return false;
    lockedTap_ = true;
    return true;
}

void EpisodeButton::touchUp(const ofPoint& point) {
    if (!lockedTap_) {
        Widget::touchUp(point);
        return;
    }
    // Cleared before the click, because the click may lead to anything, this entry's removal
    // included, and no member is used after it.
    lockedTap_ = false;
    if (!isInside(toLocal(point))) return;
    auto* unlock = dynamic_cast<JButton*>(findChild("unlock", true));
    if (unlock && unlock->isEnabled()) unlock->click();
}

void EpisodeButton::touchCancelled(const ofPoint& point) {
    // A cancelled press must not leave the flag set, or the next release would be taken for a tap
    // on the locked entry.
    lockedTap_ = false;
    Widget::touchCancelled(point);
}
