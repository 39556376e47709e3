#pragma once
// One game of the package chain as the application's commands and boxes see it: its name,
// kind ("quest", ...), whether it was started or completed, its progress counts and its text
// properties. The game logic fills these; the application only reads them and sets the
// property "last_viewed_progress".
#include <cstdint>
#include <map>
#include <set>
#include <string>

class Game {
public:
    explicit Game(const std::string& name) : name(name) {}

    const std::string& getName() const { return name; }

    bool isStarted() const { return started; }
    void setStarted(bool value) { started = value; }
    bool isCompleted() const { return completed; }
    void setCompleted(bool value) { completed = value; }
    const std::string& getKind() const { return kind; }
    void setKind(const std::string& value) { kind = value; }

    // Progress counts: elements opened and elements in the game.
    uint32_t getOpenedCount() const { return static_cast<uint32_t>(openedElements.size()); }
    uint32_t getTotalCount() const { return totalCount; }
    void setTotalCount(uint32_t value) { totalCount = value; }
    const std::set<std::string>& getOpenedElements() const { return openedElements; }
    void openElement(const std::string& element) { openedElements.insert(element); }

    // Text properties of the game (kept with its save) and of its description.
    std::string getProperty(const std::string& key) const;
    void setProperty(const std::string& key, const std::string& value) { properties[key] = value; }
    bool hasProperty(const std::string& key) const { return properties.count(key) != 0; }
    bool hasDescriptionProperty(const std::string& key) const { return descriptionProperties.count(key) != 0; }
    void setDescriptionProperty(const std::string& key, const std::string& value) { descriptionProperties[key] = value; }

    // Once per game object: posts "event_element_opened" (sender the game, data the element
    // name) for every opened element, sets the property "new" to "1" when absent and posts
    // "e_game_unlocked" (sender the game).
    void announceOpenedElements();
    bool hasAnnounced() const { return announced; }

    // Forgets the progress: nothing opened, neither started nor completed.
    void reset();

private:
    std::string name;
    std::string kind;
    bool started = false;
    bool completed = false;
    bool announced = false;
    uint32_t totalCount = 0;
    std::set<std::string> openedElements;
    std::map<std::string, std::string> properties;
    std::map<std::string, std::string> descriptionProperties;
};
