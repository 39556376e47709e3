#pragma once
// The small episode the game-state tests play on: elements, reactions and start list.
#include <initializer_list>
#include <memory>
#include <string>

#include "game/LogicEpisode.h"

namespace gametest {

// Start: a, b, m (consumable, count 3), z (adult). Reactions (CSV):
inline const char* const kElements = R"(<Elements>
    <Element group="basics">a</Element>
    <Element group="basics">b</Element>
    <Element group="basics">c</Element>
    <Element group="basics">d</Element>
    <Element group="more">e</Element>
    <Element group="more">f</Element>
    <Element group="more" requiredForWin="false">w</Element>
    <Element group="more" remember="true">r</Element>
    <Element group="tools" consumable="1">k</Element>
    <Element group="stock" consumable="1">m</Element>
    <Element group="secret" adult="yes">z</Element>
    <Element group="secret" adult="yes">y</Element>
</Elements>)";

inline const char* const kReactions =
    "a,b,c,d(-- c)\n"   // D only while C is not opened
    "b,b,k\n"           // makes the consumable k
    "a,a,f(-! k)\n"     // only while k was never opened
    "b,k,e\n"           // uses k up
    "c,c,w(-? k)\n"     // only once k was opened, also after it is used up
    "a,m,e\n"           // uses one m
    "a,z,y\n"           // adult
    "c,d,r\n";          // the remembered element

inline int64_t fixedClock() { return 1700000000; }

inline ReactionSource sources(std::initializer_list<const char*> names) {
    ReactionSource s;
    for (const char* name : names) s.add(name);
    return s;
}

inline std::unique_ptr<LogicEpisode> makeEpisode(const std::string& name = "fixture") {
    std::unique_ptr<LogicEpisode> episode(new LogicEpisode(name));
    readElementsText(kElements, episode->elements, "fixture elements");
    readReactionsCsvText(kReactions, episode->reactions, "fixture reactions");
    episode->startElements = {"a", "b", "m", "z"};
    episode->elements.find("m")->count = 3;
    episode->version = 2;
    episode->unlocked = true;
    return episode;
}

}  // namespace gametest
