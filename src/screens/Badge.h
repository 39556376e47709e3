#pragma once
// Badges: small pictures that show a count, one picture per count (tag "Badge"). The count
// comes as the integer data of the named events; count 1 shows the first picture, 2 the
// second, and so on, the last picture standing for every larger count; 0 or less shows none.
//
//   <Badge name="new_quests" x="..." y="..." events="e_badge_a;e_badge_b">
//       <File>menus/badge_1.png</File><File>menus/badge_2.png</File><File>menus/badge_3.png</File>
//   </Badge>
//
// A badge holds at most one picture of the image manager at a time: a picture taken is given
// back on the next change, when the count drops to zero, on preparation and on unload. An
// event whose data is not an integer (a text list, a JSON document, none) leaves it unchanged.
//
// EpisodeBadge ("EpisodeBadge", attribute "game_type"): the count is the number of games of
// that type marked new (string property "new" a non-zero number), counted again on
// preparation and on each of its events.
//
// QuestProgressBadge ("QuestProgressBadge"): the count is the number of ten-percent steps the
// current game has progressed since the progress last viewed (its property
// "last_viewed_progress"), taken on preparation; the badge is hidden while the count is 0.
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "gui/JImage.h"

class Game;

class Badge : public JImage, public EventListener {
public:
    Badge();
    ~Badge() override;

    // JImage's loading, then "events" (split at ";", "," and blanks) and the "File" children.
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // Shows none and subscribes to the events.
    void prepare() override;
    // Leaves the events and gives the picture back.
    void unload() override;
    // An integer payload sets the count; never consumed.
    bool onEvent(Event* event) override;

    void setCount(int64_t count);
    int getIndex() const { return index_; }
    const std::vector<std::string>& getFiles() const { return files_; }
    const std::vector<std::string>& getEvents() const { return events_; }

protected:
    void showNone();

    std::vector<std::string> files_;
    std::vector<std::string> events_;
    int index_ = -1;
    std::string heldFile_;  // the picture taken from the image manager; empty for none
};

class EpisodeBadge : public Badge {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    // Any of its events counts again; never consumed.
    bool onEvent(Event* event) override;

    void refreshCount();
    const std::string& getGameType() const { return gameType_; }

    // The explicit start-up registration of the name "EpisodeBadge".
    static void registerClass();

private:
    std::string gameType_;
};

class QuestProgressBadge : public Badge {
public:
    void prepare() override;

protected:
    // The game whose progress counts: the game flow's current game (null without one).
    virtual Game* progressGame() const;
};
