#include "game/Game.h"

#include "gui/EventDispatcher.h"

std::string Game::getProperty(const std::string& key) const {
    std::map<std::string, std::string>::const_iterator it = properties.find(key);
    return it == properties.end() ? std::string() : it->second;
}

void Game::announceOpenedElements() {
    if (announced) return;
    announced = true;
    EventDispatcher& events = EventDispatcher::instance();
    // a copy: a listener may open further elements while we walk
    const std::set<std::string> opened = openedElements;
    for (const std::string& element : opened)
        events.post("event_element_opened", this, const_cast<std::string*>(&element));
    if (!hasProperty("new")) setProperty("new", "1");
    events.post("e_game_unlocked", this, nullptr);
}

void Game::reset() {
    openedElements.clear();
    started = false;
    completed = false;
}
