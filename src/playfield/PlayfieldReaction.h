#pragma once
// What both play fields (landscape and portrait) share on the road of one reaction: the
// repetition rule, the record "REACTION_ELEMENTS" handed to the reaction screen, the report
// of a failed pair, the achievement notice, the voice countdown after a failure, and the
// ghost purchase (its price, its question text and the record the question carries).
//
// Texts built here are JSON through the JSON writer's escaping, so any element name (quotes,
// backslashes, control characters) gives valid JSON; texts from data used as formats go
// through the safe formatter. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/LogicReactionInfo.h"
#include "ofTypes.h"

class Dialog;
class Game;
class JImage;
class Widget;

// A ghost element the player was asked to buy: the name and the price in mana.
struct GhostPurchase {
    std::string element;
    uint32_t price = 0;
};

// Why a found reaction may not be applied, as the name of the box that says so, or "" when
// it may: "no_enough_light" without the light a reaction costs, "no_enough_ele" when the
// sources are not all owned, "no_free_slot" when the results find no room (at most
// freeSlotLimit elements of a group).
std::string reactionRefusal(Game& game, const ReactionSource& sources, const ReactionResult& result,
                            int freeSlotLimit);
// Shows the box of a refusal: the light box over no page of its own, the others on the
// current page.
void showReactionRefusal(const std::string& box);

// Settles the ghost purchase asked with this dialog value: the record goes whatever the
// answer; on Yes (result 1) the game flow releases the ghost and takes the mana. Nothing
// happens for a value without a record.
void settleGhostPurchase(std::map<int, GhostPurchase>& purchases, Dialog* dialog, int value);

// The picture on the badge of a play page's toolbar button "log" (toolbar > log > badge):
// the name it holds is taken from the image manager once and given back once, also when the
// badge widget has gone meanwhile.
class LogBadge {
public:
    static JImage* find(Widget& page);
    // Shows the picture of this name (none for ""); false when nothing changed.
    bool set(Widget& page, const std::string& name);
    // Gives the held picture back and clears the badge.
    void release(Widget& page);
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// The record of an applied reaction for the reaction screen.
struct ReactionRecord {
    struct Element {
        std::string name;
        ofRectangle rect;  // written by rectToString
    };
    std::string game;
    Element elements[2];                                // the one dropped on first, then the other
    std::vector<std::pair<std::string, bool>> results;  // result name, new before the reaction
    std::vector<ReactionProperty> properties;           // of the reaction's definition
    std::vector<std::string> sources;                   // the source set, repeats kept
    bool cost = false;

    // {"game":..,"elements":[{"name":..,"rect":..},..],"results":[{"name":..,"new":..}],
    //  "properties":[{"name":..,"value":..}],"sources":[..],"cost":0|1}, without blanks; a
    //  property's value carries the sign its action gives ("+5", "-4"; other actions none).
    std::string toJson() const;
};

// The records go to the reaction page through the message list "REACTION_ELEMENTS". The page
// takes the oldest and drops any other, so no record outlives the page it was made for; a
// play field coming back to the screen drops what is left (it can only be stale).
std::string takeReactionRecord();
void forgetReactionRecords();

// A JSON string literal of the text (quotes included).
std::string jsonQuoted(const std::string& text);

// The property list of the reaction with these sources in the game's episode; empty when
// the definition is not found.
std::vector<ReactionProperty> reactionPropertiesFor(Game& game, const ReactionSource& sources);

// The repetition rule: whether the result of these sources may be looked up. A reaction done
// before is not looked up while the commodity "disable_repetitions" is owned, except in
// "puzzle", "bejoined" and "matchtrix" games. A repetition while it is owned posts
// "event_statusbar_item_flash" ("disable_repetitions", no sender) first.
bool reactionMayBeLookedUp(Game& game, const ReactionSource& sources);

// Fills the record's game, results with their "new" flags (the game's opened elements now,
// before the reaction is applied), properties and sources.
void fillReactionRecord(ReactionRecord& record, const std::string& gameName, Game& game,
                        const ReactionSource& sources, const ReactionResult& result);

// {"aspect":..,"element1":..,"element2":..}
std::string failedReactionReport(const std::string& aspect, const std::string& element1,
                                 const std::string& element2);

// name1 "," name2 "," then each result name and "," and a final line feed.
std::string achievementNotice(const std::string& element1, const std::string& element2,
                              const ReactionResult& result);

// After a failed pair: the configuration value "voice_no_count" counts down by one; at 0 the
// voice "miss" plays and a new count from 5 to 14 (the random generator) is stored.
void countDownFailureVoice();

// The price of one ghost element: base x multiplier by the number of ghosts bought so far
// (0 or 1: 1; 2 or 3: 2; 4 or 5: 3; more: 5). Saturates instead of wrapping.
uint32_t ghostElementPrice(uint32_t base, uint32_t unlocks);
// The same from the configuration ("price_ghost_elem", "ghost_element_unlocks_count").
uint32_t ghostElementPrice();
// The translation of "MESSAGEBOX_GHOST_ELEMENT_BUY" filled with the translated element name
// through the safe formatter (the keys themselves without a localisation).
std::string ghostPurchaseText(const std::string& element);
