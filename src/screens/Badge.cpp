/*
 * Turns a count into one picture from a list and gives each picture taken from the image manager
 * back before another is taken. Counts come from event data or from what the subclasses work out
 * themselves, and all of them end in setCount, which selects an index and passes through showNone
 * on each change. The selected index and the held file name are the shared state: the first stops
 * needless reloading, the second says what has to be released. Preparation resets the badge before
 * subscribing, so a subclass must run Badge::prepare first and set its count afterwards.
 */
#include "screens/Badge.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/FactoryObject.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "graphics/ImageManager.h"
#include "utils/XmlUtils.h"

namespace {

// "a;b, c d" -> {"a", "b", "c", "d"}
std::vector<std::string> splitEventNames(const std::string& text) {
    std::vector<std::string> names;
    std::string current;
    for (char c : text) {
        if (c == ';' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // The emptiness test lets a run of separators count as one: in "b, c" the comma stores
            // "b", and the space after it finds nothing to store.
            if (!current.empty()) names.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) names.push_back(current);
    return names;
}

// A property read as a whole number: its leading digits, 0 when there are none.
long long badgeNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

// --- Badge -------------------------------------------------------------------------------------

Badge::Badge() = default;

Badge::~Badge() { stopListening(); }

void Badge::loadXml(const std::string& basePath, TiXmlElement* element) {
    JImage::loadXml(basePath, element);
    if (!element) return;
    events_ = splitEventNames(getXmlAttribute(element, "events", ""));
    files_.clear();
    for (TiXmlElement* file = element->FirstChildElement("File"); file; file = file->NextSiblingElement("File")) {
        const std::string name = getXmlText(file, "");
        // An empty File element takes no place in the list, so the files after it answer to a
        // count one lower.
        if (name.empty()) continue;
        // a name that would leave the resource folder stays in the list as no picture
        files_.push_back(resolveImagePath(basePath, name));
    }
}

void Badge::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    showNone();
    EventDispatcher& bus = EventDispatcher::instance();
    for (const std::string& name : events_) bus.addListener(name, this);
}

void Badge::unload() {
    // Leaving the dispatcher comes first, so that no event can select a picture again after it has
    // been given back.
    EventDispatcher::instance().removeListener(this);
    showNone();
    JImage::unload();
}

bool Badge::onEvent(Event* event) {
    if (event && event->kind() == Event::Kind::Integer) setCount(event->integer());
    return false;
}

void Badge::showNone() {
    // The name is set only when the manager really delivered a picture, so nothing is released
    // that was not taken.
    if (!heldFile_.empty()) {
        if (ImageManager* manager = imageManager()) manager->releaseImage(heldFile_, false);
        heldFile_.clear();
    }
    // An index can be selected without a picture, and a picture can be set without an index, so
    // both are tested.
    if (index_ != -1 || getImage()) setImage(nullptr);
    index_ = -1;
}

void Badge::setCount(int64_t count) {
    if (count <= 0 || files_.empty()) {
        showNone();
        return;
    }
    const int last = static_cast<int>(files_.size()) - 1;
    // The comparison is made in 64 bits before the cast, so a huge count never reaches int. With
    // three files, count 2 gives index 1 and count 7 gives index 2.
    const int index = count - 1 > last ? last : static_cast<int>(count - 1);
    // Also holds for an index whose picture could not be had: it is not requested again until
    // showNone resets the index.
    if (index == index_) return;
    showNone();
    index_ = index;
    ImageManager* manager = imageManager();
    ScalingImage* picture = nullptr;
    if (manager && !files_[index].empty()) {
        picture = manager->getImage(files_[index], false, false, 0);
        if (picture) heldFile_ = files_[index];
    }
    setImage(picture);
    // If either dimension is zero, both are taken from the picture just set, so this has to follow
    // setImage.
    if (picture && (frame_.width == 0 || frame_.height == 0)) {
        ofRectangle size = getFrame();
        size.width = texRect_.width;
        size.height = texRect_.height;
        setSize(size);
    }
}

// --- EpisodeBadge -------------------------------------------------------------------------------

void EpisodeBadge::loadXml(const std::string& basePath, TiXmlElement* element) {
    Badge::loadXml(basePath, element);
    if (element) gameType_ = getXmlAttribute(element, "game_type", gameType_);
}

void EpisodeBadge::prepare() {
    const Watch self = watch();
    Badge::prepare();
    // Counting comes after the base call because that call ends with no picture shown.
    if (self) refreshCount();
}

bool EpisodeBadge::onEvent(Event* event) {
    // The event serves only as a signal; its data is not read.
    if (event) refreshCount();
    return false;
}

void EpisodeBadge::refreshCount() {
    int64_t count = 0;
    const GameFlow* flow = GameFlow::instance();
    if (!gameType_.empty() && flow) {
        for (const std::string& name : flow->getPackageList().copyNames()) {
            const Game* game = flow->getGame(name);
            // A value of "2" still adds one game, while a text such as "yes" reads as 0 and adds
            // none.
            if (game && game->getType() == gameType_ && badgeNumber(game->getOr("new", "0")) != 0) ++count;
        }
    }
    setCount(count);
}

void EpisodeBadge::registerClass() { IM_REGISTER_CLASS("EpisodeBadge", EpisodeBadge); }

// --- QuestProgressBadge ------------------------------------------------------------------------------

Game* QuestProgressBadge::progressGame() const {
    const GameFlow* flow = GameFlow::instance();
    return flow ? flow->getCurrentGame() : nullptr;
}

void QuestProgressBadge::prepare() {
    const Watch self = watch();
    Badge::prepare();
    if (!self) return;
    Game* game = progressGame();
    if (!game) return;
    const std::pair<int32_t, int32_t> progress = game->getProgress(true, true, false);
    const int64_t done = progress.first > 0 ? progress.first : 0;
    const int64_t total = progress.second > 0 ? progress.second : 0;
    // Whole-number division rounds down, and a total of 0 gives 0 percent instead of dividing by
    // it. With 7 of 16 done the result is 43; if 20 was viewed last, the 23 points gained make 2
    // steps and the second picture shows.
    const int64_t percent = total ? done * 100 / total : 0;
    const int64_t last = badgeNumber(game->getOr("last_viewed_progress", "0"));
    const int64_t steps = (percent - last) / 10;
    setCount(steps);
    setVisible(steps > 0);
    // Visibility is settled before this call, so the parent arranges its children with the new
    // state.
    if (Widget* parent = getParent()) parent->layoutChildren();
}
