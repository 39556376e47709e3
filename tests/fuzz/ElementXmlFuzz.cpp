// Reads arbitrary bytes as an episode's elements file and as its reactions XML file through
// the engine's readers, then writes every element definition in its stored form and reads it
// back, which must give the same record.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/LogicElementInfo.h"
#include "game/LogicReactionInfo.h"
#include "ofLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (ofSetLogLevel(OF_SILENT), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    LogicElementCatalog catalog;
    readElementsText(text, catalog, "fuzz.xml");
    for (const auto& entry : catalog.elements) {
        const LogicElementInfo& info = entry.second;
        if (info.name.empty() || info.group.empty() || info.name != entry.first) __builtin_trap();
        if (!catalog.groups.count(info.group)) __builtin_trap();
        if (info.adult == false && catalog.groups.at(info.group).adult) __builtin_trap();
        if (info.quest && !catalog.hasQuestElements) __builtin_trap();

        TiXmlElement element("Element");
        LogicElementInfo copy = info;
        copy.save(&element);
        LogicElementInfo back;
        back.load(&element);
        if (back.name != info.name || back.group != info.group || back.tags != info.tags ||
            back.jsondata != info.jsondata || back.adult != info.adult || back.quest != info.quest ||
            back.consumable != info.consumable || back.requiredForWin != info.requiredForWin ||
            back.remember != info.remember)
            __builtin_trap();
    }

    ReactionSet reactions;
    readReactionsXmlText(text, reactions, "fuzz.xml");
    for (const LogicReactionInfo& reaction : reactions) {
        if (reaction.sources.names.size() < 2 || reaction.result.names.empty()) __builtin_trap();
        if (reactions.find(LogicReactionInfo::fromSources(reaction.sources)) == reactions.end()) __builtin_trap();
    }
    return 0;
}
