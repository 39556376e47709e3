/*
 * Helper steps around one reaction, called by a play field in turn: check whether the pair may be
 * looked up, test the result for a refusal, fill the record while the game is still unchanged,
 * then queue its JSON for the reaction page. Failed pairs take another path, with a report and a
 * countdown to a voice. The ghost purchase and the toolbar badge stand apart and keep their state
 * in a map passed by the caller and in the badge object. Most functions work on what they are
 * given, but configuration, texts, sounds and messages come from process-wide instances that may
 * be null.
 */
#include "playfield/PlayfieldReaction.h"

#include <limits>

#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "app/SoundTable.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "core/CommandHandler.h"
#include "gui/Dialog.h"
#include "core/EventDispatcher.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "game/GameFlow.h"
#include "graphics/ImageManager.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "utils/SafeFormat.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonWriter.h"

namespace {

// Null without an application, so callers test the result before reading a price or a counter.
Config* reactionConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

}  // namespace

std::string jsonQuoted(const std::string& text) {
    std::string out = "\"";
    JsonWriter::appendEscaped(text.c_str(), out);
    out += '"';
    return out;
}

std::string takeReactionRecord() {
    Application* app = Application::instance();
    if (!app) return std::string();
    // The pop comes first: it takes the oldest record, and whatever is still queued after it is
    // surplus and gets cleared.
    std::string record = app->getMessageLists().pop("REACTION_ELEMENTS");
    if (app->getMessageLists().hasMessages("REACTION_ELEMENTS")) {
        ofLog(OF_WARNING, "reaction: more than one reaction record was queued; the later ones are dropped");
        app->getMessageLists().clear("REACTION_ELEMENTS");
    }
    return record;
}

void forgetReactionRecords() {
    if (Application* app = Application::instance()) app->getMessageLists().clear("REACTION_ELEMENTS");
}

std::string ReactionRecord::toJson() const {
    std::string out = "{\"game\":" + jsonQuoted(game) + ",\"elements\":[";
    // The pair has a fixed size, so both entries are written even when their names are empty; the
    // lists below may have no entries.
    for (int i = 0; i < 2; ++i) {
        if (i > 0) out += ",";
        out += "{\"name\":" + jsonQuoted(elements[i].name) + ",\"rect\":" + jsonQuoted(rectToString(elements[i].rect)) +
               "}";
    }
    out += "],\"results\":[";
    bool first = true;
    for (const auto& entry : results) {
        if (!first) out += ",";
        first = false;
        out += "{\"name\":" + jsonQuoted(entry.first) + ",\"new\":" + (entry.second ? "true" : "false") + "}";
    }
    out += "],\"properties\":[";
    first = true;
    for (const ReactionProperty& property : properties) {
        if (!first) out += ",";
        first = false;
        // the value with its sign: the data's "+" or "-" is read apart from the number
        const bool signedAction = property.action == "+" || property.action == "-";
        // Action "+" with value "5" gives "+5"; with any other action the value stays "5" and the
        // action is not written.
        const std::string value = signedAction ? property.action + property.value : property.value;
        out += "{\"name\":" + jsonQuoted(property.name) + ",\"value\":" + jsonQuoted(value) + "}";
    }
    out += "],\"sources\":[";
    first = true;
    for (const std::string& name : sources) {
        if (!first) out += ",";
        first = false;
        out += jsonQuoted(name);
    }
    // The cost is written as the number 1 or 0, unlike the "new" flags above, which are JSON
    // booleans.
    out += std::string("],\"cost\":") + (cost ? "1" : "0") + "}";
    return out;
}

std::vector<ReactionProperty> reactionPropertiesFor(Game& game, const ReactionSource& sources) {
    LogicEpisode* episode = game.getEpisode();
    if (!episode) return {};
    // A key made from the sources alone is enough to find the stored reaction, and the properties
    // are then read from the stored entry, not from the key.
    auto found = episode->reactions.find(LogicReactionInfo::fromSources(sources));
    if (found == episode->reactions.end()) return {};
    return found->getProperties();
}

bool reactionMayBeLookedUp(Game& game, const ReactionSource& sources) {
    const bool repeated = game.isReactionDone(LogicReactionInfo::fromSources(sources));
    Commodities* registry = Commodities::instance();
    Commodity* noRepeats = registry ? registry->get("disable_repetitions") : nullptr;
    const bool blocksRepeats = noRepeats && noRepeats->getAmount() > 0;
    if (repeated && blocksRepeats) {
        // The flash is posted before the game type is looked at, so a blocked repetition in a
        // "puzzle" game flashes the item and is still allowed below.
        EventDispatcher::instance().post("event_statusbar_item_flash", nullptr, "disable_repetitions");
    }
    const std::string type = game.getType();
    return type == "puzzle" || type == "bejoined" || type == "matchtrix" || !repeated || !blocksRepeats;
}

void fillReactionRecord(ReactionRecord& record, const std::string& gameName, Game& game, const ReactionSource& sources,
                        const ReactionResult& result) {
    record.game = gameName;
    record.results.clear();
    const Game::ElementIndex& opened = game.getOpenedElements();
    // A name missing from the opened elements counts as new. Filling the record after the reaction
    // was applied would find the results already opened and lose the flags.
    for (const std::string& name : result.names) record.results.emplace_back(name, opened.count(name) == 0);
    record.properties = reactionPropertiesFor(game, sources);
    record.sources.assign(sources.names.begin(), sources.names.end());
}

std::string failedReactionReport(const std::string& aspect, const std::string& element1, const std::string& element2) {
    return "{\"aspect\":" + jsonQuoted(aspect) + ",\"element1\":" + jsonQuoted(element1) +
           ",\"element2\":" + jsonQuoted(element2) + "}";
}

std::string achievementNotice(const std::string& element1, const std::string& element2, const ReactionResult& result) {
    // For "a" and "b" with the results "c" and "d" this gives "a,b,c,d," and a line feed; the
    // comma after the last name is part of the format.
    std::string notice = element1 + "," + element2 + ",";
    for (const std::string& name : result.names) notice += name + ",";
    notice += "\n";
    return notice;
}

void countDownFailureVoice() {
    Config* config = reactionConfig();
    if (!config) return;
    const uint32_t count = config->getUInt("voice_no_count");
    // A stored count of 2 means two silent failures, which leave 1 and then 0; the third failure
    // plays the voice and draws a new count.
    if (count > 0) {
        config->setUInt("voice_no_count", count - 1);
        return;
    }
    Application* app = Application::instance();
    if (SoundTable* sounds = app ? app->getSoundTable() : nullptr) sounds->playVoiceIfEnabled("miss");
    // The new count is stored even without a sound table. The cast drops the fraction, so a draw
    // of 14.9 is stored as 14.
    config->setUInt("voice_no_count", static_cast<uint32_t>(ofRandom(5.0f, 15.0f)));
}

uint32_t ghostElementPrice(uint32_t base, uint32_t unlocks) {
    uint32_t multiplier = 5;
    if (unlocks <= 1)
        multiplier = 1;
    else if (unlocks <= 3)
        multiplier = 2;
    else if (unlocks <= 5)
        multiplier = 3;
    // Dividing the limit avoids the overflow that multiplying first would cause. With multiplier 5
    // the largest base that passes is 858993459, whose product is exactly the 32-bit maximum; one
    // more returns the maximum.
    if (base > std::numeric_limits<uint32_t>::max() / multiplier) return std::numeric_limits<uint32_t>::max();
    return base * multiplier;
}

uint32_t ghostElementPrice() {
    Config* config = reactionConfig();
    if (!config) return 0;
    return ghostElementPrice(readPrice(*config, "price_ghost_elem"), config->getUInt("ghost_element_unlocks_count"));
}

std::string ghostPurchaseText(const std::string& element) {
    Localization* texts = Localization::instance();
    const std::string format = texts ? texts->getString("MESSAGEBOX_GHOST_ELEMENT_BUY") : "MESSAGEBOX_GHOST_ELEMENT_BUY";
    const std::string name = texts ? texts->getString(element) : element;
    return safeFormat(format, {name});
}

void settleGhostPurchase(std::map<int, GhostPurchase>& purchases, Dialog* dialog, int value) {
    auto it = purchases.find(value);
    if (it == purchases.end()) return;
    // the record goes whatever the answer
    const GhostPurchase purchase = it->second;
    purchases.erase(it);
    auto* box = dynamic_cast<JMessageBox*>(dialog);
    // A dialog that is null or of another type fails the cast and counts as a refusal, with the
    // record already gone.
    if (!box || box->result != 1) return;
    if (GameFlow* flow = GameFlow::instance()) flow->unlockGhostElement(purchase.element, purchase.price);
}

JImage* LogBadge::find(Widget& page) {
    Widget* toolbar = page.findChild("toolbar", true);
    Widget* log = toolbar ? toolbar->findChild("log", true) : nullptr;
    return log ? dynamic_cast<JImage*>(log->findChild("badge", true)) : nullptr;
}

bool LogBadge::set(Widget& page, const std::string& name) {
    // An empty name is let through even when nothing is held, so that a picture set by the layout
    // can still be removed further down.
    if (!name.empty() && name == name_) return false;
    JImage* badge = find(page);
    if (!badge) return false;
    if (name.empty() && name_.empty()) {
        // nothing held: the badge stays without a picture (also one the XML gave it)
        if (badge->getImage()) badge->setImage(nullptr);
        return false;
    }
    // Must run before the new name is stored, since release reads the held name to know which
    // picture to give back.
    release(page);
    name_ = name;
    ImageManager* images = JImage::imageManager();
    badge->setImage(images && !name.empty() ? images->getImage(name) : nullptr);
    return true;
}

void LogBadge::release(Widget& page) {
    if (name_.empty()) return;
    // The name is copied and the member cleared before the manager is called, so a second release
    // returns at once and the picture is given back one time.
    const std::string name = name_;
    name_.clear();
    // the picture is given back even when the badge has gone meanwhile
    if (ImageManager* images = JImage::imageManager()) images->releaseImage(name);
    if (JImage* badge = find(page)) badge->setImage(nullptr);
}

std::string reactionRefusal(Game& game, const ReactionSource& sources, const ReactionResult& result,
                            int freeSlotLimit) {
    // The order decides which box appears: a reaction that lacks both light and room reports the
    // missing light. The room test comes last, after the sources are known to be owned.
    if (!game.hasLightForReaction()) return "no_enough_light";
    if (!game.hasEnoughElements(sources)) return "no_enough_ele";
    if (!game.hasFreeSlot(sources, result, freeSlotLimit)) return "no_free_slot";
    return std::string();
}

void showReactionRefusal(const std::string& box) {
    CommandHandler::dispatch(
        Command("msg_box", std::vector<std::string>{box}, box == "no_enough_light" ? std::string() : "cur_layout"));
}
