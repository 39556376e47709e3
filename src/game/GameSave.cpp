// The save document of a game:
//
//   <Save completed="0" save_version="2" episode_version="2" version="3.1.60">
//       <ElementList>
//           <Element ghost_time="0" count="1" initial="1" discovered="1" name="fire" tags="" jsondata="">
//               <Final>0</Final> <HasPair>1</HasPair> <Consumable>0</Consumable>
//               <RequiredForWin>1</RequiredForWin> <Adult>0</Adult> <Quest>0</Quest>
//               <AsLast>0</AsLast> <Group>basics</Group>
//           </Element>
//       </ElementList>
//       <LastReactions><Reaction><Source>...</Source><Result>...</Result><Properties/>
//           <Time>1700000000</Time></Reaction></LastReactions>
//       <AllReactions><Reaction count="2">...</Reaction></AllReactions>
//       <Actions>...</Actions>
//       <Rememeber name="sun"/>
//       <Unlocked value="1"/>
//       <CanOpened value="0"/>
//       <Properties><Property key="new">1</Property></Properties>
//   </Save>
//
// Only discovered elements are listed. The device may keep the file Base64-encoded; the text
// here is always the plain XML.
#include <tinyxml.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <algorithm>
#include <cstdlib>

#include "app/Application.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "game/Game.h"
#include "game/GameDataFiles.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "utils/AtomicFile.h"
#include "utils/SafeFormat.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {

// a failed save has been told to the player and no save has succeeded since
std::atomic<bool> g_saveFailureTold{false};

// A plain box with one "continue" button, shown from the main thread (a game may load on the
// loading thread); the dialog queue shows it once the pages run.
void tellPlayer(const std::string& message) {
    Application* application = Application::instance();
    if (!application) return;
    application->addModuleStep([message] {
        if (Application* app = Application::instance())
            app->showPlainMessageBox(message, nullptr, 0, "MESSAGEBOX_CONTINUE", std::string());
    });
}

std::string translated(const std::string& key) {
    const Localization* localization = Localization::instance();
    return localization ? localization->getString(key) : key;
}

// A plain box whose text (key) names a thing (nameKey, translated when the texts know it);
// both are translated and formatted when the box is shown, so a save read before the texts
// are loaded still gets the formatted text.
void tellPlayerNaming(const std::string& key, const std::string& nameKey) {
    Application* application = Application::instance();
    if (!application) return;
    application->addModuleStep([key, nameKey] {
        if (Application* app = Application::instance())
            app->showPlainMessageBox(safeFormat(translated(key), {translated(nameKey)}), nullptr, 0,
                                     "MESSAGEBOX_CONTINUE", std::string());
    });
}

// Digits only (at most 32 bits): what "reads wholly as an unsigned number" accepts.
bool wholeUnsigned(const char* text, uint32_t& out) {
    if (!text || !*text) return false;
    uint64_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value > UINT32_MAX) return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

// Optional sign then digits, within 64 bits.
bool wholeStamp(const char* text, int64_t& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end || errno == ERANGE) return false;
    out = static_cast<int64_t>(value);
    return true;
}

// Optional sign then digits, within 32 bits.
bool wholeSigned(const char* text, int32_t& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

void addFlag(TiXmlElement* parent, const char* name, bool value) {
    addXmlTextInt(addXmlChild(name, parent), value ? 1 : 0);
}

void addNames(TiXmlElement* parent, const char* name, const std::multiset<std::string>& names) {
    TiXmlElement* list = addXmlChild(name, parent);
    for (const std::string& element : names) addXmlChild("Element", list)->SetAttribute("name", element.c_str());
}

void saveReaction(TiXmlElement* parent, const LogicReactionInfo& reaction, bool withTime, const int32_t* count) {
    TiXmlElement* element = addXmlChild("Reaction", parent);
    if (count) element->SetAttribute("count", uintToString(static_cast<uint32_t>(*count)).c_str());
    addNames(element, "Source", reaction.sources.names);
    addNames(element, "Result", reaction.result.names);
    TiXmlElement* properties = addXmlChild("Properties", element);
    for (const ReactionProperty& property : reaction.properties) {
        TiXmlElement* entry = addXmlChild("Property", properties);
        entry->SetAttribute("Name", property.name.c_str());
        entry->SetAttribute("Action", property.action.c_str());
        entry->SetAttribute("Value", property.value.c_str());
    }
    // whole seconds (older saves wrote the low 32 bits, signed: the same text before 2038)
    if (withTime) addXmlText(std::to_string(reaction.getTime()), addXmlChild("Time", element));
}

// A "Reaction" child into the record; false for any other element. count: 0 when missing, 1
// when it is not a whole unsigned number.
bool loadReaction(const TiXmlElement* element, LogicReactionInfo& reaction, int32_t& count) {
    if (!element || element->ValueStr() != "Reaction") return false;
    const char* countText = element->Attribute("count");
    uint32_t value = 0;
    count = !countText ? 0 : wholeUnsigned(countText, value) ? static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)) : 1;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& tag = child->ValueStr();
        if (tag == "Source" || tag == "Result") {
            ReactionInfoBase& side = tag == "Source" ? static_cast<ReactionInfoBase&>(reaction.sources)
                                                     : static_cast<ReactionInfoBase&>(reaction.result);
            for (const TiXmlElement* e = child->FirstChildElement("Element"); e; e = e->NextSiblingElement("Element")) {
                if (const char* name = e->Attribute("name")) side.add(name);
            }
        } else if (tag == "Properties") {
            for (const TiXmlElement* p = child->FirstChildElement("Property"); p; p = p->NextSiblingElement("Property")) {
                if (!p->Attribute("Name")) continue;
                ReactionProperty property;
                property.name = p->Attribute("Name");
                property.action = getXmlAttribute(p, "Action", "");
                property.value = getXmlAttribute(p, "Value", "");
                reaction.properties.push_back(property);
            }
        } else if (tag == "Time") {
            int64_t time = 0;
            if (wholeStamp(child->GetText(), time)) reaction.setTime(time);
        }
    }
    return true;
}

// The value of an element's "value" attribute as a whole unsigned number.
bool readValueFlag(const TiXmlElement* element, bool& out) {
    uint32_t value = 0;
    if (!element || !wholeUnsigned(element->Attribute("value"), value)) return false;
    out = value == 1;
    return true;
}

}  // namespace

// --- element entries -----------------------------------------------------------------------

bool Game::ElementInfo::save(TiXmlElement* element) {
    if (!element) return true;
    element->SetAttribute("ghost_time", static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(ghostTime))));
    element->SetAttribute("count", uintToString(count).c_str());
    element->SetAttribute("initial", initial);
    element->SetAttribute("discovered", discovered ? "1" : "0");
    addFlag(element, "Final", isFinal);
    addFlag(element, "HasPair", hasPair);
    return LogicElementInfo::save(element);
}

bool Game::ElementInfo::load(TiXmlElement* element) {
    if (!element) return true;
    LogicElementInfo::load(element);
    const int ghost = gamedata::readIntAttribute(element, "ghost_time", 0, "opened elements");
    ghostTime = ghost > 0 ? ghost : 0;
    const int read = gamedata::readIntAttribute(element, "count", 0, "opened elements");
    count = read > 0 ? static_cast<uint32_t>(read) : 0;
    initial = gamedata::readIntAttribute(element, "initial", 0, "opened elements");
    discovered = gamedata::readIntAttribute(element, "discovered", 0, "opened elements") != 0;
    isFinal = getXmlTextInt(element->FirstChildElement("Final"), 0) != 0;
    hasPair = getXmlTextInt(element->FirstChildElement("HasPair"), 0) != 0;
    return true;
}

// --- writing -------------------------------------------------------------------------------

bool Game::serialize(TiXmlElement* element) {
    if (!element) return false;
    element->SetValue("Save");
    element->SetAttribute("completed", completed_ ? "1" : "0");
    element->SetAttribute("save_version", saveVersion_);
    element->SetAttribute("episode_version", episodeVersion_);

    TiXmlElement* list = addXmlChild("ElementList", element);
    for (const auto& entry : elements_) {
        if (entry.second->discovered) entry.second->save(addXmlChild("Element", list));
    }
    TiXmlElement* last = addXmlChild("LastReactions", element);
    for (const LogicReactionInfo& reaction : lastReactions_) saveReaction(last, reaction, true, nullptr);
    TiXmlElement* all = addXmlChild("AllReactions", element);
    for (const ReactionInfo& reaction : reactionsDone_) saveReaction(all, reaction, false, &reaction.count);
    TiXmlElement* actions = addXmlChild("Actions", element);
    if (episode_) saveConditions(episode_->actions, actions);
    if (!remembered_.empty()) addXmlChild("Rememeber", element)->SetAttribute("name", remembered_.c_str());
    addXmlChild("Unlocked", element)->SetAttribute("value", unlocked_ ? "1" : "0");
    addXmlChild("CanOpened", element)->SetAttribute("value", openable_ ? "1" : "0");
    StringStringProperty::serialize(element);
    return true;
}

std::string Game::saveText() {
    TiXmlElement root("");
    serialize(&root);
    Device* device = Device::instance();
    root.SetAttribute("version", device ? device->getVersion().c_str() : "");
    return printXmlDocument(root);
}

std::string Game::getSavePath() const {
    Application* application = Application::instance();
    if (!application || !episode_ || episode_->saveName.empty()) return std::string();
    const std::string& name = episode_->saveName;
    if (name[0] == '/' || !gamedata::isSafeReference(name)) return std::string();
    return application->documentPath(name);
}

void Game::save() {
    Device* device = Device::instance();
    const std::string path = getSavePath();
    if (!device || path.empty()) return;
    if (saveBlocked_) {
        ofLog(OF_ERROR, "game %s: not saved: the unreadable save %s is still in the way", getPackageName().c_str(),
              path.c_str());
        return;
    }
    if (!device->writeFile(path, saveText())) {
        ofLog(OF_ERROR, "game %s: the save %s could not be written", getPackageName().c_str(), path.c_str());
        // the player hears of it once, not at every reaction; a save that works again
        // makes the next failure worth telling
        if (!g_saveFailureTold.exchange(true)) tellPlayer("MSGBOX_SAVE_FAILED");
        return;
    }
    g_saveFailureTold.store(false);
}

bool Game::saveFailureTold() { return g_saveFailureTold.load(); }

void Game::tellProgressReset() {
    if (resetTold_) return;
    resetTold_ = true;
    // the episode's own title ("gameName"), else the package name
    const std::string title = episode_ ? episode_->getOr("gameName", "") : std::string();
    tellPlayerNaming("MSGBOX_SAVE_RESET", title.empty() ? getPackageName() : title);
}

// --- reading -------------------------------------------------------------------------------

bool Game::readSaveText(std::string& text) {
    text.clear();
    Device* device = Device::instance();
    const std::string path = getSavePath();
    if (!device || path.empty() || !device->documentFileExists(path)) return false;
    // bounded before it is read; a larger file is kept aside by moving it (keepBadFileAside)
    return gamedata::readRecordFile(*device, path, text, gamedata::kMaxFileBytes) == gamedata::RecordRead::Read;
}

bool Game::readUsableSave(std::string& text) {
    TiXmlDocument document;
    return readUsableSave(text, document);
}

bool Game::readUsableSave(std::string& text, TiXmlDocument& document) {
    document.Clear();
    if (!readSaveText(text)) {
        // a file that exists but does not read is treated like one that does not parse
        Device* device = Device::instance();
        const std::string path = getSavePath();
        if (!device || path.empty() || !device->documentFileExists(path)) return false;
    } else if (text.size() <= gamedata::kMaxFileBytes) {
        if (gamedata::parseDataXml(text, document, getSavePath()) && document.RootElement() &&
            document.RootElement()->ValueStr() == "Save") {
            saveBlocked_ = false;
            return true;
        }
    }
    const std::string path = getSavePath();
    const std::string aside = keepBadFileAside(path);
    saveBlocked_ = aside.empty();
    ofLog(OF_ERROR, "game %s: the save %s cannot be used; %s%s; the game starts afresh", getPackageName().c_str(),
          path.c_str(), aside.empty() ? "it could not be moved aside and will not be overwritten" : "kept as ",
          aside.c_str());
    tellProgressReset();
    text.clear();
    document.Clear();
    return false;
}

void Game::load(const std::string& text) {
    TiXmlDocument document;
    if (!gamedata::parseDataXml(text, document, getPackageName() + " save")) return;
    loadDocument(document);
}

void Game::loadDocument(TiXmlDocument& document) {
    TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "Save") return;

    if (root->Attribute("completed")) completed_ = ofToInt(root->Attribute("completed")) != 0;
    if (saveVersion_ < 0) saveVersion_ = root->Attribute("save_version") ? ofToInt(root->Attribute("save_version")) : 0;
    if (root->Attribute("episode_version")) episodeVersion_ = ofToInt(root->Attribute("episode_version"));
    readValueFlag(root->FirstChildElement("Unlocked"), unlocked_);

    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& tag = child->ValueStr();
        if (tag == "ElementList") {
            for (TiXmlElement* e = child->FirstChildElement(); e; e = e->NextSiblingElement()) loadElement(e);
        } else if (tag == "LastReactions") {
            for (const TiXmlElement* r = child->FirstChildElement(); r; r = r->NextSiblingElement()) {
                LogicReactionInfo reaction;
                int32_t count = 0;
                if (loadReaction(r, reaction, count)) lastReactions_.push_back(reaction);
            }
        } else if (tag == "AllReactions") {
            for (const TiXmlElement* r = child->FirstChildElement(); r; r = r->NextSiblingElement()) {
                ReactionInfo reaction;
                if (!loadReaction(r, reaction, reaction.count)) continue;
                // kept while the definition still has a reaction of these sources, whatever
                // kids-safe or the result conditions hide at the moment
                if (!episode_ || !episode_->reactions.count(LogicReactionInfo::fromSources(reaction.sources))) continue;
                reactionsDone_.erase(reaction);
                reactionsDone_.insert(reaction);
            }
        } else if (tag == "Actions") {
            if (episode_) loadConditions(child, episode_->actions);
        } else if (tag == "Rememeber") {
            if (const char* name = child->Attribute("name")) remembered_ = name;
        } else if (tag == "Unlocked") {
            readValueFlag(child, unlocked_);
        } else if (tag == "CanOpened") {
            readValueFlag(child, openable_);
        }
    }

    // opening again rebuilds the opened groups and the group views; ghosts joined the ghost
    // list when they were first opened
    const ElementIndex all = opened_;
    for (const auto& entry : all) openElement(entry.first, static_cast<uint32_t>(entry.second->ghostTime), false);
    StringStringProperty::deserialize(root);
}

void Game::loadElement(TiXmlElement* element) {
    if (!element || element->ValueStr() != "Element" || !element->Attribute("name")) return;
    const std::string name = element->Attribute("name");
    uint32_t ghost = 0;
    if (!wholeUnsigned(element->Attribute("ghost_time"), ghost)) ghost = 0;
    uint32_t count = 0;
    const bool countRead = wholeUnsigned(element->Attribute("count"), count);
    if (countRead && count != 0) openElement(name, ghost, false);
    ElementInfo* record = findElement(name);
    if (record) {
        // a closed entry keeps its count and mark too: a stock the player used up stays at 0,
        // or the reset's start stock would be written back and reopened at the next load
        if (countRead) record->count = count;
        int32_t initial = 0;
        if (wholeSigned(element->Attribute("initial"), initial)) record->initial = initial == 1 ? 1 : 0;
        bool ok = false;
        const char* text = element->Attribute("discovered");
        if (text) {
            const bool discovered = parseBool(text, ok);
            if (ok) record->discovered = discovered;
        }
    }
}

int32_t Game::getSaveVersion() {
    if (saveVersion_ < 0 && !saveVersionRead_) {
        saveVersionRead_ = true;
        saveVersion_ = 2;
        std::string text;
        TiXmlDocument document;
        if (readSaveText(text) && gamedata::parseDataXml(text, document, getPackageName() + " save") &&
            document.RootElement() && document.RootElement()->ValueStr() == "Save") {
            const char* version = document.RootElement()->Attribute("save_version");
            saveVersion_ = version ? ofToInt(version) : 0;
        }
    }
    return saveVersion_;
}
