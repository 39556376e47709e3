#pragma once
// A reaction's sources from their element names, for tests that apply or look up reactions.
#include <string>
#include <vector>

#include "game/LogicReactionInfo.h"

inline ReactionSource reactionSourceOf(const std::vector<std::string>& names) {
    ReactionSource sources;
    for (const std::string& name : names) sources.add(name);
    return sources;
}
