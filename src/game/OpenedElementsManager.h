#pragma once
// Every element the player has ever opened, apart from the per-game saves: one list for the
// games of type "main" and one per quest package. A restart of a package clears its game
// but not these lists, so they tell which elements are new to the player altogether.
//
// Files in the writable folder, through the device's storage (which keeps them
// Base64-encoded), tab-indented without declaration, replaced whole on every write:
//   "opened_elements_save.xml"        <Elements><Element .../>...</Elements>
//   "quest_opened_elements_save.xml"  <Quests><Elements name="quest_x"><Element .../></Elements></Quests>
// An "Element" entry is a Game::ElementInfo in its save form. A file that does not parse is
// moved aside (and never overwritten by the next write) and its lists start empty.
//
// Events heard: "event_element_opened" (a Game and its element record) and
// "event_element_reaction" (a Game and its reaction record); posted:
// "event_element_absolutely_new_discovered" (the manager; an int* with the number of results
// the reaction added).
#include <map>
#include <memory>
#include <string>

#include "core/EventListener.h"
#include "game/Game.h"

class TiXmlDocument;
class TiXmlElement;

class OpenedElementsManager : public EventListener {
public:
    using ElementList = std::map<std::string, std::unique_ptr<Game::ElementInfo>>;

    static const char* const kMainFile;    // "opened_elements_save.xml"
    static const char* const kQuestFile;   // "quest_opened_elements_save.xml"

    OpenedElementsManager() = default;
    // Saves when changed, then unsubscribes.
    ~OpenedElementsManager() override;
    OpenedElementsManager(const OpenedElementsManager&) = delete;
    OpenedElementsManager& operator=(const OpenedElementsManager&) = delete;

    bool onEvent(Event* event) override;
    // The main list as "Element" children of the element.
    virtual void serialize(TiXmlElement* element) const;
    // The "Element" children of the element into the main list.
    virtual void deserialize(TiXmlElement* element);

    // Reads "options_kids_safe", loads both files and subscribes to the events.
    void init();
    bool addElement(Game* game, const Game::ElementInfo* record);
    // Re-reads "options_kids_safe" and rebuilds the visible main list.
    void setKidsSafe();
    // Writes both files when a list changed since the last write.
    void save();
    void load();
    void clearMain();
    void clearQuests();

    const ElementList& getMainList() const { return mainList_; }
    const std::map<std::string, Game::ElementInfo*>& getVisibleMainList() const { return visibleMain_; }
    const std::map<std::string, ElementList>& getQuestLists() const { return questLists_; }
    bool isChanged() const { return changed_; }

private:
    static bool readKidsSafe();
    std::string documentPath(const char* name) const;
    // The file's text when it parses with the expected root; false otherwise (a file that is
    // there but unusable is moved aside and blocks writes when it cannot be moved).
    bool readList(const char* name, const char* root, TiXmlDocument& document);
    void readEntries(TiXmlElement* parent, ElementList& list, bool visible);
    bool writeList(const char* name, TiXmlElement& root);

    ElementList mainList_;
    std::map<std::string, Game::ElementInfo*> visibleMain_;
    std::map<std::string, ElementList> questLists_;
    bool changed_ = false;
    bool kidsSafe_ = false;
    bool subscribed_ = false;
    std::map<std::string, bool> blocked_;   // file name -> an unusable file is in the way
};
