// Reads arbitrary bytes as an episode's reaction CSV file through the engine's reader and
// checks what the reaction set promises: every reaction is found again by its sources,
// conditions belong to result elements, and the texts of a reaction can be made.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/LogicReactionInfo.h"
#include "ofLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (ofSetLogLevel(OF_SILENT), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReactionSet set;
    readReactionsCsvText(text, set, "fuzz.csv");
    size_t names = 0;
    for (const LogicReactionInfo& reaction : set) {
        if (reaction.sources.names.size() != 2) __builtin_trap();
        if (set.find(LogicReactionInfo::fromSources(reaction.sources)) == set.end()) __builtin_trap();
        for (const ResultCondition& condition : reaction.result.conditions) {
            if (!reaction.result.names.count(condition.element)) __builtin_trap();
            if (reaction.result.findCondition(condition.element).element != condition.element) __builtin_trap();
        }
        names += reaction.toString().size() + reaction.getProperties().size();
        LogicReactionInfo copy;
        copy.assign(reaction);
        if (copy.toString() != reaction.toString()) __builtin_trap();
    }
    // every reaction needs at least one line of input
    if (set.size() > size) __builtin_trap();
    (void)names;
    return 0;
}
