#pragma once
// The read-only definition of one game package: its elements and reactions, the elements it
// starts with, its actions, its save-file name, layout and game type, and its texts.
//
//   <Episode version="2" spec_total="0">
//       <Layout></Layout>                       empty: the game flow's default page
//       <Elements>elements.xml</Elements>       relative to this file
//       <Reactions type="csv">reactions.csv</Reactions>   "csv" exactly, else XML
//       <GameType>main</GameType>               missing or empty: "main"
//       <Save>episode1_save.xml</Save>
//       <Start><Element count="3">water</Element></Start>
//       <Reset><Element>fire</Element></Reset>
//       <NeedArtifacts><Artifact>...</Artifact></NeedArtifacts>
//       <Actions><Condition class="initial" .../></Actions>
//       <Properties><Property key="gameName">...</Property></Properties>
//   </Episode>
//
// The package list creates one per package, loads it and sets the package-level fields
// (unlocked, canOpen, resetsNext, inheritProgress). After loading only the completed flags
// of the actions' commands change.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/StringStringProperty.h"
#include "game/LogicCondition.h"
#include "game/LogicElementInfo.h"
#include "game/LogicReactionInfo.h"

class TiXmlElement;

class LogicEpisode : public StringStringProperty {
public:
    explicit LogicEpisode(const std::string& name) : name(name) {}
    ~LogicEpisode() override = default;
    LogicEpisode(const LogicEpisode&) = delete;
    LogicEpisode& operator=(const LogicEpisode&) = delete;

    // Fills the definition from the episode file. A file that cannot be read or parsed
    // leaves empty start and reset lists and actions and keeps the element and reaction
    // definitions it had.
    using StringStringProperty::load;
    virtual void load(const std::string& path);
    // The same from the text of the file at `path` (which the files it names are resolved
    // against).
    void loadText(const std::string& path, const std::string& text);

    std::string name;
    std::string filePath;
    std::string inheritProgress;
    LogicElementCatalog elements;
    ReactionSet reactions;
    bool reactionsAreCsv = false;
    ConditionMap actions;
    std::set<std::string> startElements;
    std::set<std::string> resetElements;
    std::string saveName;
    std::string layout;
    std::string gameType;
    bool unlocked = false;
    bool resetsNext = false;
    bool canOpen = true;
    int32_t specTotal = 0;
    std::vector<std::string> neededArtifacts;
    int32_t version = 0;

private:
    void prepare(const std::string& path);
    void readDefinition(const TiXmlElement* episode);
    void readElementList(const TiXmlElement* episode, const char* listName,
                         std::set<std::string>& target, LogicElementCatalog* definitions);
    void readNeededArtifacts(const TiXmlElement* episode);
};
