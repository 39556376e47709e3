/*
 * Collects private copies of the element records that games report as opened, so that they outlast
 * a restart of the game they came from. init() loads the two files and subscribes; from then on
 * onEvent hands reported records to addElement, which takes a name once per list and raises
 * changed_. save() writes both files while changed_ is up, and the destructor calls it a last
 * time. visibleMain_ holds plain pointers into mainList_, so it must never outlive the records
 * there.
 */
#include "game/OpenedElementsManager.h"

#include <tinyxml.h>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/GameDataFiles.h"
#include "ofLog.h"
#include "utils/AtomicFile.h"
#include "utils/XmlUtils.h"

const char* const OpenedElementsManager::kMainFile = "opened_elements_save.xml";
const char* const OpenedElementsManager::kQuestFile = "quest_opened_elements_save.xml";

OpenedElementsManager::~OpenedElementsManager() {
    save();
    if (subscribed_ && EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
}

// Without an application or a configuration the answer is false, which leaves adult records in the
// visible list.
bool OpenedElementsManager::readKidsSafe() {
    Application* application = Application::instance();
    Config* config = application ? application->getConfig() : nullptr;
    return config && config->getBool("options_kids_safe");
}

// The option is read before load() because readEntries filters the visible list by it. A second
// call reloads the files but does not register the listener twice.
void OpenedElementsManager::init() {
    kidsSafe_ = readKidsSafe();
    load();
    if (!subscribed_) {
        EventDispatcher::instance().addListener("event_element_opened", this);
        EventDispatcher::instance().addListener("event_element_reaction", this);
        subscribed_ = true;
    }
}

// True only when a new copy entered a list; onEvent relies on this to count the results that were
// new. A locked game still passes when its episode is unlocked, and a type other than "quest" or
// "main" is refused.
bool OpenedElementsManager::addElement(Game* game, const Game::ElementInfo* record) {
    if (!game || !record) return false;
    LogicEpisode* episode = game->getEpisode();
    if (!game->isUnlocked() && !(episode && episode->unlocked)) return false;
    const std::string type = game->getType();
    ElementList* list = nullptr;
    if (type == "quest") {
        // The package's list comes into being here on first use, so quests need no registration.
        list = &questLists_[game->getPackageName()];
    } else if (type == "main") {
        list = &mainList_;
    } else {
        return false;
    }
    // The first copy of a name stands: a later report of it changes neither the record nor
    // changed_, and so causes no write.
    if (record->ghostTime != 0 || record->name.empty() || list->count(record->name)) return false;
    std::unique_ptr<Game::ElementInfo> copy(new Game::ElementInfo(*record));
    copy->isFinal = false;
    copy->hasPair = true;
    // Taken before the move below empties the smart pointer. The record stays at this address
    // while the map grows, which is what lets visibleMain_ keep it.
    Game::ElementInfo* raw = copy.get();
    (*list)[record->name] = std::move(copy);
    // The adult filter touches only the visible view. The record is in mainList_ either way, so it
    // is saved and setKidsSafe can show it later.
    if (list == &mainList_ && !(kidsSafe_ && raw->adult)) visibleMain_[raw->name] = raw;
    changed_ = true;
    return true;
}

bool OpenedElementsManager::onEvent(Event* event) {
    if (!event) return false;
    // the games are the only senders of these events
    if (event->name() == "event_element_opened") {
        addElement(static_cast<Game*>(event->sender()), event->record<const Game::ElementInfo>());
    } else if (event->name() == "event_element_reaction") {
        Game* game = static_cast<Game*>(event->sender());
        const auto* reaction = event->record<const Game::ReactionInfo>();
        if (!game || !reaction) return false;
        int added = 0;
        // A name the game cannot find is refused by addElement as a null record. With three
        // results of which one is listed already, added ends at 2 and a single event carries that
        // number.
        for (const std::string& name : reaction->result.names) {
            if (addElement(game, game->findElement(name))) ++added;
        }
        if (added > 0) EventDispatcher::instance().post("event_element_absolutely_new_discovered", this, int64_t(added));
    }
    return false;
}

// Works from mainList_ in memory and leaves changed_ alone, since the files hold the adult records
// whatever the option says.
void OpenedElementsManager::setKidsSafe() {
    kidsSafe_ = readKidsSafe();
    visibleMain_.clear();
    for (const auto& entry : mainList_) {
        if (!(kidsSafe_ && entry.second->adult)) visibleMain_[entry.first] = entry.second.get();
    }
}

void OpenedElementsManager::serialize(TiXmlElement* element) const {
    if (!element) return;
    for (const auto& entry : mainList_) entry.second->save(addXmlChild("Element", element));
}

void OpenedElementsManager::deserialize(TiXmlElement* element) {
    readEntries(element, mainList_, true);
}

// Names already in the list win, so of two entries with one name in a file the first is kept.
// changed_ is not raised, because what was just read needs no writing back.
void OpenedElementsManager::readEntries(TiXmlElement* parent, ElementList& list, bool visible) {
    if (!parent) return;
    for (TiXmlElement* e = parent->FirstChildElement("Element"); e; e = e->NextSiblingElement("Element")) {
        std::unique_ptr<Game::ElementInfo> record(new Game::ElementInfo);
        record->load(e);
        if (record->name.empty() || list.count(record->name)) continue;
        Game::ElementInfo* raw = record.get();
        list[raw->name] = std::move(record);
        if (visible && !(kidsSafe_ && raw->adult)) visibleMain_[raw->name] = raw;
    }
}

std::string OpenedElementsManager::documentPath(const char* name) const {
    Application* application = Application::instance();
    return application ? application->documentPath(name) : std::string();
}

// A missing file returns early and leaves blocked_ as it was; only a file that is there sets or
// lifts the block.
bool OpenedElementsManager::readList(const char* name, const char* root, TiXmlDocument& document) {
    Device* device = Device::instance();
    const std::string path = documentPath(name);
    if (!device || path.empty() || !device->documentFileExists(path)) return false;
    std::string text;
    if (gamedata::readRecordFile(*device, path, text, gamedata::kMaxFileBytes) == gamedata::RecordRead::Read &&
        gamedata::parseDataXml(text, document, path) && document.RootElement() &&
        document.RootElement()->ValueStr() == root) {
        blocked_[name] = false;
        return true;
    }
    // An empty answer means the bad file is still in its place. The block then makes writeList
    // refuse that name, so the player's old data is not replaced by a list that started empty.
    const std::string aside = keepBadFileAside(path);
    blocked_[name] = aside.empty();
    ofLog(OF_ERROR, "opened elements: %s cannot be used; %s%s; its list starts empty", path.c_str(),
          aside.empty() ? "it could not be moved aside and will not be overwritten" : "kept as ", aside.c_str());
    return false;
}

void OpenedElementsManager::load() {
    Device* device = Device::instance();
    const std::string mainPath = documentPath(kMainFile);
    // Must be asked before readList, which may move the file aside and so make it look as if it
    // had never existed.
    const bool mainThere = device && !mainPath.empty() && device->documentFileExists(mainPath);
    TiXmlDocument mainDocument;
    // Three outcomes: a usable file replaces the list in memory, an unusable one empties it, and a
    // missing one leaves it untouched.
    if (readList(kMainFile, "Elements", mainDocument)) {
        clearMain();
        deserialize(mainDocument.RootElement());
    } else if (mainThere) {
        clearMain();   // unusable: moved aside, the list starts empty
    }
    // the quest file is read whatever became of the main one: skipping it would let the next
    // write replace the quest lists with empty ones
    TiXmlDocument questDocument;
    const std::string questPath = documentPath(kQuestFile);
    const bool questThere = device && !questPath.empty() && device->documentFileExists(questPath);
    if (!readList(kQuestFile, "Quests", questDocument)) {
        if (questThere) clearQuests();
        return;
    }
    clearQuests();
    TiXmlElement* root = questDocument.RootElement();
    for (TiXmlElement* e = root->FirstChildElement("Elements"); e; e = e->NextSiblingElement("Elements")) {
        const char* package = e->Attribute("name");
        // The name is the key of the quest list, so a group without one has nowhere to go.
        if (!package) continue;
        readEntries(e, questLists_[package], false);
    }
}

bool OpenedElementsManager::writeList(const char* name, TiXmlElement& root) {
    Device* device = Device::instance();
    const std::string path = documentPath(name);
    if (!device || path.empty()) return false;
    if (blocked_[name]) {
        ofLog(OF_ERROR, "opened elements: %s not written: an unusable file is in the way", path.c_str());
        return false;
    }
    if (!device->writeFile(path, printXmlDocument(root))) {
        ofLog(OF_ERROR, "opened elements: %s could not be written", path.c_str());
        return false;
    }
    return true;
}

// Both files are built from the full lists each time, even if only one list changed.
void OpenedElementsManager::save() {
    if (!changed_) return;
    TiXmlElement mainRoot("Elements");
    serialize(&mainRoot);
    TiXmlElement questRoot("Quests");
    for (const auto& quest : questLists_) {
        TiXmlElement* entry = addXmlChild("Elements", &questRoot);
        entry->SetAttribute("name", quest.first.c_str());
        for (const auto& element : quest.second) element.second->save(addXmlChild("Element", entry));
    }
    // The main result is stored first so that the quest file is tried even after a failure. If
    // either write fails, changed_ stays up and the next save() writes both again.
    const bool written = writeList(kMainFile, mainRoot);
    if (writeList(kQuestFile, questRoot) && written) changed_ = false;
}

// The view goes first, as its pointers would dangle once the records are destroyed.
void OpenedElementsManager::clearMain() {
    visibleMain_.clear();
    mainList_.clear();
}

void OpenedElementsManager::clearQuests() { questLists_.clear(); }
