/*
 * Shows the outcome of a reaction and hands out what it earned. The shared prepare() undoes the
 * previous showing, pops the JSON description from "REACTION_RESULT", resolves the element names
 * into results_, and counts the first-time discoveries in newCount_, which picks the captions, the
 * sounds and whether progress gifts are checked. Placing the pictures is left to
 * showNewElements(): the landscape page drops group pictures from the top, the portrait page
 * slides them in from the sides and turns a ray behind new elements. Both read results_, so it has
 * to be filled first, and both keep the widgets they create and delete them themselves. A "back"
 * command leads through leave() to the game layout.
 */
#include "playfield/LayoutReactionResult.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "app/SoundTable.h"
#include "effects/ActionPlaySound.h"
#include "effects/EffectorImage.h"
#include "gui/EffectorWidgetAlpha.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/EffectorWidgetRectangle.h"
#include "effects/FlashEffector.h"
#include "effects/ParticleWidget.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameFlow.h"
#include "game/MessageBoxFrameProgress.h"
#include "game/Notifications.h"
#include "online/SocialManager.h"
#include "core/EventDispatcher.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "playfield/ElementImage.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/GroupImage.h"
#include "playfield/GroupImagesManager.h"
#include "playfield/MessageBoxShareReaction.h"
#include "playfield/PaneControllerWidget.h"
#include "playfield/QuoteWidget.h"
#include "base/Random.h"
#include "utils/SafeFormat.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "game/GameModule.h"
#include "playfield/PlayfieldModule.h"

namespace {

// Can be null, so the callers below test it and fall back to a default or do nothing.
Application* resultApp() { return Application::instance(); }

// The fallback stands in for a missing application, a missing config and an empty value. A stored
// "0" is not empty and goes through getInt(), which is how a gift threshold can be set to 0 on
// purpose.
int configInt(const std::string& key, int fallback) {
    Application* a = resultApp();
    Config* config = a ? a->getConfig() : nullptr;
    if (!config || config->getString(key).empty()) return fallback;
    return config->getInt(key);
}

// Without a Localization object the key itself is returned, so labels still get some text.
std::string translate(const std::string& key) {
    Localization* strings = Localization::instance();
    return strings ? strings->getString(key) : key;
}

// Each table has its own switch: SOUNDS obeys soundsEnabled, any other table obeys voicesEnabled.
// One name can therefore be played from both tables, with either of them muted.
void resultPlaySound(const std::string& name, SoundTable::Table table) {
    Application* a = resultApp();
    SoundTable* sounds = a ? a->getSoundTable() : nullptr;
    if (!sounds) return;
    if (table == SoundTable::SOUNDS ? sounds->soundsEnabled : sounds->voicesEnabled) sounds->play(name, table);
}

// The count runs over the games, not just the one on the page, and is 0 without an application. It
// serves both as the posted score and as the progress measured against the gift thresholds.
uint32_t openedElements() {
    Application* a = resultApp();
    return a ? GameModule::of(*a).getGameFlow().countElementsOverGames("", true).first : 0;
}

// A whole decimal number that is not 0.
bool isWholeNonZero(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so the end test rejects trailing text:
    // "12" passes, while "12a", "yes" and "0" do not.
    return end && *end == '\0' && value != 0;
}

// The title code of this program; the sibling titles "qx" and "qz" promote each other.
std::string titleCode() {
    // An empty code matches neither sibling title, so without a device the promotion branches are
    // skipped.
    Device* device = Device::instance();
    return device ? device->getTitleCode() : std::string();
}

// The two characters after the ":" that follows "promo" in an element's tags (empty when
// there are none).
std::string promoTag(const std::string& tags) {
    const std::string::size_type promo = tags.find("promo");
    if (promo == std::string::npos) return std::string();
    // The search starts behind the five letters of "promo" and takes the next ":" wherever it
    // stands: "promo:qx" gives "qx". A text that ends sooner gives fewer than two characters.
    const std::string::size_type colon = tags.find(':', promo + 5);
    if (colon == std::string::npos) return std::string();
    return tags.substr(colon + 1, 2);
}

// Hours of a progress gift (the permanent blocker takes any amount as "on").
const uint32_t kGiftHours = 10000;

// Whether the commodity shows a progress gift given before the mark of each gift was kept:
// the permanent repetition blocker switched on; a frame whose time given free (not bought) runs
// for more than half a gift, longer than anything else gives free (the wheel gives hours); or,
// in a save from a release that kept no marks at all (`unmarkedSave`), when the threshold was
// reached already before this page's new elements (as that release gave the gift then), a
// frame that was ever given free time, however much of it is left (a gift run past half, run
// out, or with hours won on top of it). A save that holds a mark is of a release that marks
// every gift it gives: free time its frame got is no gift.
bool holdsTheGift(Commodity& commodity, bool reachedBefore, bool unmarkedSave) {
    // The blocker has no running time to compare, so any amount other than 0 counts as held.
    if (dynamic_cast<CommodityDisableRepetitions*>(&commodity)) return commodity.getAmount() != 0;
    if (auto* frame = dynamic_cast<CommodityFrame*>(&commodity)) {
        // Half a gift is 10000 * 3600 / 2 = 18,000,000 seconds, or 5000 hours. A frame with
        // exactly that much left does not pass this test.
        if (frame->freeSecondsLeft() > static_cast<int64_t>(kGiftHours) * 3600 / 2) return true;
        return unmarkedSave && reachedBefore && frame->freeStampHeld();
    }
    return false;
}

// A missing or empty setting reads as false.
bool configTrue(const std::string& key) {
    Application* a = resultApp();
    Config* config = a ? a->getConfig() : nullptr;
    return config && !config->getString(key).empty() && config->getBool(key);
}

}  // namespace

// One row per gift: the config key of its threshold, the number of opened elements used when that
// key is empty, the commodity given, and the config key that marks the gift as given. The rows are
// gone through in this order, so several gifts due at once are announced in it too.
const LayoutReactionResult::Grant LayoutReactionResult::kGrants[3] = {
    {"steam_disable_repetition_enable_after", 20, "disable_repetitions", "initgame_params_gift_disable_repetitions"},
    {"steam_show_final_enable_after", 40, "gray", "initgame_params_gift_gray"},
    {"steam_dotted_enable_after", 60, "dotted", "initgame_params_gift_dotted"},
};

LayoutReactionResult::LayoutReactionResult() = default;

// shareBox_ is created on the first share and kept between showings, so it is released here; it
// may still be null, which delete accepts.
LayoutReactionResult::~LayoutReactionResult() {
    effects_.clear();
    delete shareBox_;
}

// A name the layout does not have is ignored, so the same code serves layouts that lack some of
// the buttons.
void LayoutReactionResult::showWidget(const char* name, bool visible) {
    if (Widget* widget = findChild(name, true)) widget->setVisible(visible);
}

// The caller becomes the owner: landscape keeps the picture in createdWidgets_, portrait in a
// Record, and each deletes it from there.
ElementImage* LayoutReactionResult::makeElementPicture(Game::ElementInfo* record) { return new ElementImage(record); }

// Starts by taking back what the last showing changed, since the page object can be shown again.
// The later steps depend on their order: game_ is needed by the share buttons and the results, and
// the results by the pictures, the title and the sounds.
void LayoutReactionResult::prepare() {
    Layout::prepare();
    for (Widget* widget : shownPropertyWidgets_) widget->setVisible(false);
    // showProperties() uses a label's own text as its translation key and then overwrites it. The
    // saved text has to return before the next showing, or the finished sentence would be looked
    // up as a key.
    for (auto& changed : changedLabels_) changed.first->setText(false, changed.second);
    shownPropertyWidgets_.clear();
    changedLabels_.clear();
    title_.clear();
    shownNames_.clear();
    results_.clear();
    game_ = nullptr;
    newCount_ = 0;
    // Re-arms the "back" command, which works once per showing.
    backPressed_ = false;

    if (Label* power = findLabel(this, "power", true)) {
        if (configInt("initgame_params_light_type", 0) == 3) {
            power->setVisible(false);
        } else {
            Application* a = resultApp();
            // The remainder keeps the increment within 0 to 255, and the next line raises 0 to 1
            // so that the division below is always possible.
            const uint32_t increment = a ? GameModule::of(*a).getGameFlow().getLightIncrement() % 256 : 1;
            const uint32_t d = increment > 1 ? increment : 1;
            const uint32_t maxPower = static_cast<uint32_t>(configInt("lightpower_max_power", 0)) % 256;
            // Shows how many whole increments fit into the maximum: a maximum of 100 with an
            // increment of 5 gives 20, with an increment of 3 it gives 33.
            power->setText(false, safeFormat(translate("REACTION_POWER"), {std::to_string(maxPower / d)}));
            power->setVisible(true);
        }
    }

    Widget* groups = findChild("groups", true);
    Widget* elements = findChild("elements", true);
    // A layout without either container ends here, before the pop, so the description stays in the
    // message list and no sound, gift or event follows.
    if (!groups || !elements) return;

    Application* a = resultApp();
    const std::string text = a ? a->getMessageLists().pop("REACTION_RESULT") : std::string();
    JsonDocument document(text);
    const JsonValue description = document.getRoot();
    // Without a known game game_ stays null; readResults() then leaves results_ empty and
    // showNewElements() only clears away the old pictures.
    game_ = a ? GameModule::of(*a).getGameFlow().getGame(document.getMember("game").asString()) : nullptr;

    // Has to run before readResults(): it hides "promo_button", which readResults() may show again
    // in place of two of the share buttons.
    setupShareButtons(description);
    readResults(description);
    // The orientation's version starts by clearing effects_, so effects meant for this showing,
    // such as the flash below, can only be added after it.
    showNewElements(game_, groups, elements);
    showProperties(description);

    if (auto* quote = dynamic_cast<QuoteWidget*>(findChild("quote", true))) quote->setSources(description, {});
    // the title names every element the reaction made, in the order given, each once
    if (Label* label = findLabel(this, "title_element", true)) {
        std::string names;
        std::set<std::string> named;
        for (const auto& result : results_) {
            if (!named.insert(result.first->name).second) continue;
            if (!names.empty()) names += ", ";
            names += translate(result.first->name);
        }
        // With no known result the label keeps the text it had.
        if (!names.empty()) label->setText(false, names);
    }

    effects_.add(new FlashEffector(), true);
    double none = 0;
    // Gives the effects one step of zero length before the page's first regular update. The time
    // is passed by reference, hence the variable.
    effects_.update(none);
    // With no new element both captions stay hidden; otherwise exactly one of the singular and
    // plural captions is asked for.
    showWidget("new_element", newCount_ == 1);
    showWidget("new_elements", newCount_ > 1);

    if (newCount_ > 0) {
        resultPlaySound("new_element", SoundTable::SOUNDS);
        resultPlaySound("new_element", SoundTable::VOICES);
        grantProgressUnlocks();
    } else {
        resultPlaySound("old_element", SoundTable::SOUNDS);
        // The random ratio lies between 0 and 1, so the voice is tried in about one of five
        // showings without a discovery.
        if (static_cast<float>(qzRand()) / (QZ_RAND_MAX + 1.0f) < 0.2f)
            resultPlaySound("zorvan_thanks", SoundTable::VOICES);
    }
    // Posted last, when the pictures, labels and counters are ready for listeners that look at the
    // page.
    EventDispatcher::instance().post("event_in_reaction_result", this);
}

// Turns the names into element records, in the order given, and reports discoveries on the way.
// Without a game, or with "results" missing or not an array, nothing is added.
void LayoutReactionResult::readResults(const JsonValue& description) {
    const JsonValue list = description.getMember("results");
    if (!game_ || list.getType() != JSON_ARRAY) return;
    for (JsonValue v = list.firstChild(); !v.isAbsent(); v = v.nextSibling()) {
        const std::string name = v.getMember("name").asString();
        const JsonValue flag = v.getMember("new");
        // Only a JSON boolean true counts as new; a text "true" or a number 1 does not.
        const bool isNew = flag.getType() == JSON_BOOL && flag.asBool();
        Game::ElementInfo* record = game_->findElement(name);
        // A name the game does not know takes no column, title or count.
        if (!record) continue;
        if (configTrue("internal_cross_promo")) {
            const std::string tag = promoTag(record->tags), title = titleCode();
            // The promotion button appears only when the element's tag names the sibling of the
            // running title. One such element is enough to replace the two network buttons for the
            // whole page.
            if ((title == "qz" && tag == "qx") || (title == "qx" && tag == "qz")) {
                showWidget("promo_button", true);
                showWidget("twitter_button", false);
                showWidget("googleplus_button", false);
            }
        }
        // emplace() keeps the first flag for a name and reports whether the name was unseen. If a
        // new element comes twice, results_ gets two entries and thus two pictures, but the
        // discovery is registered, posted and counted once.
        const bool first = shownNames_.emplace(name, isNew).second;
        // The first known name becomes the subject of the "wiki" command.
        if (title_.empty()) title_ = name;
        results_.emplace_back(record, isNew);
        if (isNew && first) {
            game_->addNew(record->group);
            // the social network hears of the discovery, and of the main game's score
            SocialManager::instance().postDiscoveredElement(name);
            if (game_->getType() == "main") SocialManager::instance().postScore(static_cast<int>(openedElements()));
            ++newCount_;
        }
    }
}

// Lights up the widgets named "property_" plus the property's name. Properties without such a
// widget are skipped, and the ones shown are remembered so that prepare() can hide them next time.
void LayoutReactionResult::showProperties(const JsonValue& description) {
    const JsonValue list = description.getMember("properties");
    if (list.getType() != JSON_ARRAY) return;
    for (JsonValue v = list.firstChild(); !v.isAbsent(); v = v.nextSibling()) {
        Widget* widget = findChild("property_" + v.getMember("name").asString(), true);
        if (!widget) continue;
        widget->setVisible(true);
        shownPropertyWidgets_.push_back(widget);
        if (Label* points = findLabel(widget, "points", true)) {
            // The text has to be saved before the next line replaces it, as it is both the key to
            // translate and the pattern that takes the value.
            changedLabels_.emplace_back(points, points->getText());
            points->setText(false, safeFormat(translate(points->getText()), {v.getMember("value").asString()}));
        }
    }
}

// Compares the number of opened elements with the thresholds in kGrants and gives what is due. It
// runs only after a discovery, and one call can give several gifts.
void LayoutReactionResult::grantProgressUnlocks() {
    Application* a = resultApp();
    Config* config = a ? a->getConfig() : nullptr;
    if (!config) return;
    const uint32_t opened = openedElements();
    // whether the save holds none of the gifts' marks (as the page found it, before it marks
    // one): a save of a release from before the marks
    bool unmarkedSave = true;
    // Has to be settled before the loop below, which sets the marks itself; asked inside it, the
    // first gift marked would make an old save look like a recent one for the rows that follow.
    for (const Grant& grant : kGrants) unmarkedSave = unmarkedSave && !config->getBool(grant.givenKey);
    for (const Grant& grant : kGrants) {
        const int threshold = configInt(grant.key, grant.defaultCount);
        // A threshold of 0 switches the gift off. The max() keeps a negative setting from turning
        // into a huge unsigned number in the comparison.
        if (threshold == 0 || opened < static_cast<uint32_t>(std::max(threshold, 0))) continue;
        // a gift is given once: sold back in the shop it does not come again
        if (config->getBool(grant.givenKey)) continue;
        Commodity* commodity = GameModule::of(*a).getCommodities().get(grant.commodity);
        // Leaves before the mark is set, so a gift whose commodity is not available stays open for
        // a later showing.
        if (!commodity) continue;
        // Set before the check below, so that a gift the save turns out to hold already is marked
        // as well and not examined again.
        config->setBool(grant.givenKey, true);
        // a save from before the mark that shows the gift counts it as given; goods bought
        // for a time, or won for a few hours before the threshold, do not: the gift comes on
        // top of them
        const uint32_t openedBefore = opened - std::min(opened, static_cast<uint32_t>(std::max(newCount_, 0)));
        if (holdsTheGift(*commodity, openedBefore >= static_cast<uint32_t>(std::max(threshold, 0)), unmarkedSave))
            continue;
        commodity->add(kGiftHours, false);
        a->handleCommand("msg_box_commodity", {grant.commodity});
        // the box tells it now; the log keeps it with the other notifications
        std::string description, thresholdKey;
        NotificationMng* notifications = NotificationMng::instance();
        // featureKeys() fills in the text key used for the log line; if it reports failure, the
        // gift is still given, only without an entry in the log.
        if (notifications && MessageBoxFrameProgress::featureKeys(grant.commodity, description, thresholdKey)) {
            auto* line = new NotificationInfo(description, commodity->getDefinition().icon, "", "");
            line->shown = true;
            notifications->add(line);
        }
        // The event carries a pointer to this local string, which is valid only until the end of
        // this pass of the loop.
        const std::string name = grant.commodity;
        EventDispatcher::instance().post("play_mana_particle", nullptr, &name);
    }
}

// Begins with what the device supports and then narrows it down, so the game's own ban on sharing
// comes last and wins.
void LayoutReactionResult::setupShareButtons(const JsonValue& description) {
    Device* device = Device::instance();
    showWidget("googleplus_button", device && device->hasGooglePlusSupport());
    showWidget("twitter_button", device && device->hasTwitterSupport());
    showWidget("winshare_button", device && device->hasSystemShareSupport());
    showWidget("promo_button", false);
    Application* a = resultApp();
    const std::string kidsSafe = a && a->getConfig() ? a->getConfig()->getString("options_kids_safe") : "";
    // A whole number other than 0, such as "1", hides the link; an empty value, "0" or other text
    // leaves it visible.
    showWidget("wiki", !isWholeNonZero(kidsSafe));
    const JsonValue undo = description.getMember("isUndo");
    // The whole container disappears only when "isUndo" is a boolean true; a missing member counts
    // as an ordinary reaction.
    showWidget("share_container", !(undo.getType() == JSON_BOOL && undo.asBool()));
    // sharingAllowed() is also false without a game, so game_ is tested first: a page without a
    // game keeps the buttons the device allows.
    if (game_ && !sharingAllowed()) {
        for (const char* name : {"winshare_button", "twitter_button", "googleplus_button", "facebook_button"})
            showWidget(name, false);
    }
}

bool LayoutReactionResult::sharingAllowed() const {
    if (!game_) return false;
    const std::string value = game_->getOr("share", std::string());
    // A game that says nothing about "share" allows it. Otherwise the value is read as a number:
    // "1" allows sharing, while "0" or text that is no number forbids it.
    return value.empty() || std::atof(value.c_str()) != 0.0;
}

// Returns false only when there is no game. A forbidden share or a box already offered returns
// true, so the command counts as handled although nothing opens.
bool LayoutReactionResult::share(const std::vector<std::string>& params) {
    if (!game_) return false;
    if (!sharingAllowed()) return true;
    Application* a = resultApp();
    if (!shareBox_) shareBox_ = new MessageBoxShareReaction();
    // a box already on screen or waiting is not queued twice
    if (shareBox_->isOffered()) return true;
    shareBox_->prepare();
    if (BaseReactionLogItem* line = shareBox_->getReactionLine()) {
        const auto& reactions = game_->getLastReactions();
        // The box presents the latest entry of the game's reaction list; with an empty list its
        // line is left as prepare() made it.
        if (!reactions.empty()) line->setReaction(reactions.back());
    }
    // The first parameter of the command, if there is one, names the network to put forward.
    if (!params.empty()) shareBox_->setPreferredNetwork(params[0]);
    if (a) {
        // Set before the box is presented, as isOffered() above is what stops a second tap from
        // queuing it again.
        shareBox_->setOffered(true);
        a->presentMessageBox(shareBox_, shareBox_, 0, "MESSAGEBOX_YES", "MESSAGEBOX_NO", std::string());
    }
    return true;
}

bool LayoutReactionResult::leave(const std::vector<std::string>& params) {
    Application* a = resultApp();
    return a ? a->handleCommand("game_layout", params) : false;
}

bool LayoutReactionResult::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "back") {
        // Further "back" commands are swallowed until prepare() clears the flag, so repeated taps
        // ask for the game layout only once.
        if (backPressed_) return true;
        backPressed_ = true;
        return leave(params);
    }
    if (name == "wiki") {
        // Opens the article on title_, the first known result, even when the page shows several.
        if (Application* a = resultApp()) a->openWikipediaLink(title_);
        return true;
    }
    if (name == "share") return share(params);
    if (name == "promo") {
        Device* device = Device::instance();
        const std::string title = titleCode();
        std::string link;
        // Each title links to its sibling: "qx" takes the QZ link and "qz" the QX link. Any other
        // title leaves the link empty and nothing opens; a link that is not empty also implies
        // that device is set.
        if (device && title == "qx") link = device->getQZLink();
        if (device && title == "qz") link = device->getQXLink();
        if (!link.empty()) device->openURL(link);
        return false;
    }
    return false;
}

void LayoutReactionResult::update(double& elapsed) {
    // The update of the base can end with this page destroyed. The watch notices that, and no
    // member may be touched after it reports so.
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self.alive()) return;
    // The effects get a copy, so whatever they do to the time does not reach the caller's value.
    double step = elapsed;
    effects_.update(step);
}

// --- landscape --------------------------------------------------------------------------------

LayoutReactionResultLandscape::~LayoutReactionResultLandscape() {
    // Done here although the base destructor clears effects_ too: that one runs later, when the
    // widgets the effects point to would already be gone.
    effects_.clear();
    deleteCreatedWidgets();
}

// createdWidgets_ owns the group and element pictures. Particle systems are not listed in it; they
// hang on their element picture and are marked as owned.
void LayoutReactionResultLandscape::deleteCreatedWidgets() {
    for (Widget* widget : createdWidgets_) delete widget;
    createdWidgets_.clear();
}

void LayoutReactionResultLandscape::setupShareButtons(const JsonValue& description) {
    // Comes before the base version, which may hide this button again when the game forbids
    // sharing.
    showWidget("facebook_button", !description.getMember("sources").isAbsent());
    LayoutReactionResult::setupShareButtons(description);
}

// Gives each result a column of equal width and centres the row in its container. It also clears
// away the previous showing, so it may be called again at any time, and with a null game it does
// only that.
void LayoutReactionResultLandscape::showNewElements(Game* game, Widget* groups, Widget* elements) {
    effects_.clear();
    deleteCreatedWidgets();
    if (!game) return;
    if (auto* bar = dynamic_cast<PaneControllerWidget*>(findChild("status_bar", true)))
        bar->switchTo(game->getType(), "");
    if (Widget* rainbow = findChild("rainbow", true))
        effects_.add(new EffectorWidgetAlpha(rainbow, 0.0f, 1.5f, 0.0f, 0.9f), true);
    if (Widget* light = findChild("light", true)) {
        effects_.add(new EffectorWidgetAlpha(light, 0.0f, 1.0f, 0.0f, 1.0f), true);
        effects_.add(new EffectorImageRotateSpeed(light, 5), true);
    }
    Application* a = resultApp();
    const PlayfieldModule* pictures = a ? &PlayfieldModule::of(*a) : nullptr;
    const ofPoint groupSize =
        pictures && pictures->getGroupImagesManager() ? pictures->getGroupImagesManager()->maxGroupSize : ofPoint();
    const ofPoint frameSize = pictures && pictures->getElementImagesManager()
                                   ? pictures->getElementImagesManager()->maxFrameSize
                                   : ofPoint();
    const float hg = groups->getFrame().height, he = elements->getFrame().height;
    const float gw = std::floor(groupSize.x), gh = std::floor(groupSize.y);
    // sizes from data: a zero height leaves the width as it is instead of dividing by it
    const float gW = gh > 0 ? gw * hg / gh : gw;
    const float eW = frameSize.y > 0 ? frameSize.x * he / frameSize.y : frameSize.x;
    // The wider of the two pictures sets the column for both rows. Groups scaled to 80 wide and
    // elements to 90 give a step of 90.
    const float step = std::max(gW, eW);
    const float n = static_cast<float>(results_.size());
    const float xg = (groups->getFrame().width - n * step) / 2;
    float xe = (elements->getFrame().width - n * step) / 2;
    // each group's picture shows once, centred over the columns of its results
    std::map<std::string, std::pair<float, int>> groupColumns;  // group: (sum of column middles, columns)
    for (std::size_t k = 0; k < results_.size(); ++k) {
        auto& columns = groupColumns[results_[k].first->group];
        // With a container 600 wide, two results and a step of 90, xg is 210 and the column
        // middles are 255 and 345. If both results belong to one group, its sum is 600 over 2
        // columns and the picture is centred at 300.
        columns.first += xg + (static_cast<float>(k) + 0.5f) * step;
        ++columns.second;
    }
    const std::string particles = getOr("particleSystemName", std::string());
    int particleCount = 0;
    std::set<std::string> groupShown;
    for (const auto& result : results_) {
        const std::string& groupName = result.first->group;
        // insert() succeeds only for the first result of a group, so later ones add no second
        // picture.
        if (groupShown.insert(groupName).second) {
            const auto& columns = groupColumns[groupName];
            const float middle = columns.first / static_cast<float>(columns.second);
            auto* group = new GroupImage(groupName, "");
            group->setShowText(true);  // the group's name in the player's language
            group->prepare();
            group->setFrame(ofRectangle(middle - gW / 2, 0, gW, hg));
            groups->addChild(group, 0, true);
            createdWidgets_.push_back(group);
            auto* drop = new EffectorWidgetMoveTop();
            drop->delay = 300;
            drop->duration = 300;
            drop->easing = Effector::easingByName("sindiminish");
            drop->setTarget(group);
            effects_.add(drop, true);
        }
        ElementImage* picture = makeElementPicture(result.first);
        picture->setFrame(ofRectangle(xe + (step - eW) / 2, 0, eW, he));
        elements->addChild(picture, 0, true);
        // Only new elements get a particle system, placed at the pivot of their picture; the
        // running number gives each system its own name.
        if (result.second) {
            auto* system = new ParticleWidget(std::to_string(particleCount++));
            system->setFile(particles);
            system->setOwned(true);
            picture->addChild(system, 0, true);
            system->prepare();
            const ofPoint pivot = picture->transform().getPivot();
            system->setPosition(pivot.x, pivot.y);
        }
        createdWidgets_.push_back(picture);
        auto* sound = new ActionPlaySound();
        sound->sound = "synthesis_complete";
        // The same delay as the drop of the group pictures, so the sound starts together with
        // their movement.
        sound->delay = 300;
        effects_.add(sound, true);
        xe += step;
    }
}

void LayoutReactionResultLandscape::draw() {
    // Drawn before the layout, so the effects lie beneath the widgets; the portrait page does it
    // the other way round.
    effects_.draw();
    Layout::draw();
}

void LayoutReactionResultLandscape::deactivate() {
    const Watch self = watch();
    Layout::deactivate();
    // The base call may destroy the page, in which case the click sound is left out as well.
    if (!self) return;
    resultPlaySound("element_click", SoundTable::SOUNDS);
}

void LayoutReactionResultLandscape::unload() {
    // The effects go first and the widgets next, while the containers they were added to have not
    // yet been unloaded.
    effects_.clear();
    deleteCreatedWidgets();
    Layout::unload();
    EventDispatcher::instance().post("event_return_to_game_from_reaction", this);
}

// --- portrait ---------------------------------------------------------------------------------

LayoutReactionResultPortrait::~LayoutReactionResultPortrait() {
    effects_.clear();
    // The ray widgets are deleted before the picture they show is released.
    deleteRecords();
    releaseRay();
}

void LayoutReactionResultPortrait::deleteRecords() {
    for (Record& record : records_) {
        delete record.element;
        delete record.group;
        delete record.ray;
    }
    records_.clear();
}

void LayoutReactionResultPortrait::releaseRay() {
    // rayName_ is set only after the image manager delivered the picture, so each release matches
    // one successful getImage(). Clearing the name makes a second call harmless.
    if (!rayName_.empty()) {
        if (Application* a = resultApp())
            if (a->getImageManager()) a->getImageManager()->releaseImage(rayName_);
    }
    rayName_.clear();
    rayPicture_ = nullptr;
}

void LayoutReactionResultPortrait::prepare() {
    // every showing starts afresh, also when the page object is kept between reactions
    leaving_ = false;
    groupsSent_ = false;
    elapsed_ = 0;
    LayoutReactionResult::prepare();
}

// Lays the results out in cells, creating a ray, an element picture and a group picture for each.
// The element stands in its place at once, while the group starts outside its cell and slides in.
void LayoutReactionResultPortrait::showNewElements(Game* game, Widget* groups, Widget* elements) {
    effects_.clear();
    deleteRecords();
    releaseRay();
    if (!game) return;
    if (auto* bar = dynamic_cast<PaneControllerWidget*>(findChild("status_bar", true)))
        bar->switchTo(game->getType(), "");
    Application* a = resultApp();
    const std::string ray = getOr("rayName", std::string("interface/new_element.png"));
    if (!ray.empty() && a && a->getImageManager()) {
        rayPicture_ = a->getImageManager()->getImage(ray);
        if (rayPicture_) rayName_ = ray;
    }
    const PlayfieldModule* pictures = a ? &PlayfieldModule::of(*a) : nullptr;
    const ofPoint groupSize =
        pictures && pictures->getGroupImagesManager() ? pictures->getGroupImagesManager()->maxGroupSize : ofPoint();
    const ofPoint frame = pictures && pictures->getElementImagesManager()
                                   ? pictures->getElementImagesManager()->maxFrameSize
                                   : ofPoint();
    float cellW = 0.8f * groupSize.x, cellH = 0.8f * groupSize.y;
    const std::size_t n = results_.size();
    float rowW = static_cast<float>(n) * cellW;
    const ofRectangle g = groups->getFrame(), e = elements->getFrame();
    // A row that is too wide shrinks in both directions to keep the proportions: four cells of 160
    // need 640, so in a width of 480 the factor is 0.75 and each cell becomes 120 wide.
    if (rowW > g.width && rowW > 0) {
        const float factor = g.width / rowW;
        cellW *= factor;
        cellH *= factor;
        rowW = g.width;
    }
    float xg = (g.width - rowW) / 2 + cellW / 2;
    float xe = (e.width - rowW) / 2 + cellW / 2;
    const ofPoint cg(g.x + g.width / 2, g.y + g.height / 2, 0), ce(e.x + e.width / 2, e.y + e.height / 2, 0);
    Widget* field = findChild("field", true);
    // Without a "field" widget the page itself becomes the parent of the pictures.
    if (!field) field = this;
    // results of one group share one group picture, centred over their cells: the picture of
    // every later result of that group takes the same place and stays hidden
    std::map<std::string, std::pair<float, int>> groupCells;  // group: (sum of cell centres, cells)
    for (std::size_t k = 0; k < n; ++k) {
        auto& cells = groupCells[results_[k].first->group];
        cells.first += xg + static_cast<float>(k) * cellW;
        ++cells.second;
    }
    std::set<std::string> groupShown;
    for (std::size_t k = 0; k < n; ++k) {
        Record record;
        // Made for every result, also for known ones, so record.ray is never null in the other
        // methods. A ray without an image is passed over in update().
        record.ray = new JImage();
        field->addChild(record.ray, 100, true);
        record.element = makeElementPicture(results_[k].first);
        // The element keeps its full frame size, centred on the cell; the shrinking above affects
        // only the spacing and the group pictures.
        record.element->setFrame(ofRectangle(xe - frame.x / 2, ce.y - frame.y / 2, frame.x, frame.y));
        field->addChild(record.element, 100, true);
        const std::string& groupName = results_[k].first->group;
        const auto& cells = groupCells[groupName];
        const float groupX = cells.first / static_cast<float>(cells.second);
        const ofRectangle target(groupX - cellW / 2, cg.y - cellH / 2, cellW, cellH);
        ofRectangle start = target;
        // The first half of the row, rounded up, comes from the left and the rest from the right:
        // of three results, the first two start left and the third right. With cg.x 240 and a cell
        // of 120, a target at 60 starts at -300.
        start.x = k < (n + 1) / 2 ? target.x - (cg.x + cellW) : target.x + cg.x;
        record.group = new GroupImage(groupName, "");
        record.group->setShowText(true);  // the group's name in the player's language
        record.group->prepare();
        record.group->setFrame(start);
        // The repeated picture is hidden but kept, so each record still has a group whose frame
        // and name can be read later.
        if (!groupShown.insert(groupName).second) record.group->setVisible(false);
        field->addChild(record.group, 100, true);
        if (results_[k].second && rayPicture_) {
            record.ray->setImage(rayPicture_);
            const float rw = rayPicture_->getWidth(), rh = rayPicture_->getHeight();
            const ofRectangle pic = record.element->getFrame();
            record.ray->setFrame(ofRectangle(pic.x + pic.width / 2 - rw / 2, pic.y + pic.height / 2 - rh / 2, rw, rh));
            record.ray->setScale(1);
            record.ray->setAlpha(1);
            // A random starting angle keeps several rays from turning in step.
            record.ray->setRotation(std::fmod(static_cast<float>(qzRand()) / (QZ_RAND_MAX + 1.0f) * 360.0f, 360.0f));
        }
        records_.push_back(record);
        auto* slide = new EffectorWidgetRectangle();
        slide->setTarget(record.group);
        slide->from = start;
        slide->to = target;
        slide->duration = 200;
        effects_.add(slide, true);
        xe += cellW;
        xg += cellW;
    }
    const std::string particles = getOr("particleSystemName", std::string());
    int counter = 0;
    for (const auto& shown : shownNames_) {
        if (!shown.second) continue;
        // Searches all the records, so a new element that came twice gets particles on both
        // pictures, although it was counted once.
        for (Record& record : records_) {
            if (record.element->getElementName() != shown.first) continue;
            auto* system = new ParticleWidget(std::to_string(counter++));
            system->setFile(particles);
            system->setOwned(true);
            record.element->addChild(system, 0, true);
            system->prepare();
            const ofPoint pivot = record.element->transform().getPivot();
            system->setPosition(pivot.x, pivot.y);
        }
    }
}

// Writes one line per result, the group name, a comma and the frame, with no line break at the
// end. The frames are those of the moment, so leaving during the slide reports positions on the
// way.
std::string LayoutReactionResultPortrait::groupsInitial() const {
    std::string text;
    for (const Record& record : records_) {
        if (!text.empty()) text += "\n";
        text += record.group->getGroup() + "," + rectToString(record.group->getFrame());
    }
    return text;
}

bool LayoutReactionResultPortrait::leave(const std::vector<std::string>& params) {
    for (Record& record : records_) record.ray->setVisible(false);
    leaving_ = true;
    // The positions are sent once per showing, and before the base call asks for the game layout,
    // since unload() deletes the records they are read from.
    if (!groupsSent_) {
        groupsSent_ = true;
        if (Application* a = resultApp()) a->getMessageLists().add("GROUPS_INITIAL", groupsInitial());
    }
    return LayoutReactionResult::leave(params);
}

void LayoutReactionResultPortrait::update(double& frame) {
    const Watch self = watch();
    LayoutReactionResult::update(frame);
    if (!self.alive()) return;
    for (Record& record : records_) {
        // Known elements, and all of them when the ray picture could not be loaded, have nothing
        // to turn.
        if (!record.ray->getImage()) continue;
        WidgetTransform& t = record.ray->transform();
        // The step is per update and not per time: 0.72 degrees make a full turn in 500 updates.
        record.ray->setRotation(std::fmod(t.getRotation() + 0.72f, 360.0f));
        const float scale = t.getScale().x;
        // Grows with the time shown: 1 at the start, 1.25 after 500 and 1.5 after 1000. Once the
        // scale has reached 1.5 it is held there.
        record.ray->setScale(scale < 1.5f ? static_cast<float>(1 + elapsed_ / 1000 * 0.5) : 1.5f);
    }
    // Added after the loop, so the first update still draws the rays at scale 1.
    elapsed_ += frame;
}

void LayoutReactionResultPortrait::draw() {
    Layout::draw();
    // Drawn after the layout, so the effects lie on top of the pictures.
    effects_.draw();
}

void LayoutReactionResultPortrait::unload() {
    for (Record& record : records_) {
        // The widgets let go of the shared picture before releaseRay() gives it back, so none of
        // them keeps pointing at a released image.
        if (record.ray->getImage() == rayPicture_) record.ray->clearImage();
    }
    releaseRay();
    Layout::unload();
    // Read now because deleteRecords() below destroys the group pictures that hold the name.
    const std::string firstGroup = records_.empty() ? std::string() : records_.front().group->getGroup();
    const bool had = !records_.empty();
    deleteRecords();
    // "END_REACTION" is sent only if the page had results; it carries the group of the first one.
    if (had)
        if (Application* a = resultApp()) a->getMessageLists().add("END_REACTION", firstGroup);
    effects_.clear();
    EventDispatcher::instance().post("event_return_to_game_from_reaction", this);
}
