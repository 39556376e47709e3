/*
 * Plays a reaction from its JSON record: the source pictures fly along random curves to the
 * "center" widget, the results appear there and the light power label counts down. prepare reads
 * the record and then builds pictures, effects and label, all timed by reactionTime_. update
 * drives the shared effects_ list; when it has run empty and the centre particles are gone, the
 * same record is stored as "REACTION_RESULT" and the page changes to "ReactionResult". A release,
 * the back key or the "skip" command takes that step at once. unload takes down the pictures,
 * effects and pentagram image.
 */
#include "playfield/LayoutReaction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "app/SoundTable.h"
#include "effects/ActionPlaySound.h"
#include "gui/EffectorWidgetAlpha.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/EffectorWidgetSetVisible.h"
#include "effects/EffectorWidgetSplineMove.h"
#include "effects/ParticleWidget.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "graphics/ImageManager.h"
#include "core/EventDispatcher.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "playfield/ElementImage.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/PaneControllerWidget.h"
#include "playfield/PlayfieldReaction.h"
#include "base/Random.h"
#include "utils/SafeFormat.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "game/GameModule.h"
#include "playfield/PlayfieldModule.h"

namespace {

// buildCenterEffects creates the particles under this name and update finds them by it to decide
// when the page may end.
const char* const kCenterParticles = "ps_center";

Application* app() { return Application::instance(); }

GameFlow* gameFlow() {
    Application* a = app();
    return a ? &GameModule::of(*a).getGameFlow() : nullptr;
}

void playSound(const std::string& name) {
    if (Application* a = app())
        if (SoundTable* sounds = a->getSoundTable()) sounds->playIfEnabled(name, false);
}

// Without the images manager the size is zero, so the detours in buildScene may use the whole
// area.
ofPoint maxFrameSize() {
    Application* a = app();
    ElementImagesManager2* frames = a ? PlayfieldModule::of(*a).getElementImagesManager() : nullptr;
    return frames ? frames->maxFrameSize : ofPoint(0, 0, 0);
}

// A random value in [0, range); 0 when the range is empty (a container not larger than
// the largest frame gives no detour on that axis).
float randomBelow(int range) { return range > 0 ? static_cast<float>(qzRand() % range) : 0.0f; }

// Converting a float outside the range of int is undefined in C++, so such values and NaN become
// 0, which randomBelow turns into no detour. 3.9 becomes 3.
int toIntRange(float value) {
    if (!std::isfinite(value) || value > 2.0e9f || value < -2.0e9f) return 0;
    return static_cast<int>(value);
}

}  // namespace

BaseLayoutReaction::BaseLayoutReaction() = default;

BaseLayoutReaction::~BaseLayoutReaction() {
    effects_.clear();
    // pictures_ owns the pictures although they are also children of "elements"; detaching them
    // first keeps that widget from holding pointers to destroyed children.
    for (auto& picture : pictures_) picture->detachFromParent();
    pictures_.clear();
}

// Accepts an integer or a fraction, which is cut towards zero: 12.7 gives 12. A missing cost,
// another type or a number too large for an int gives 0.
int BaseLayoutReaction::readCost(const JsonValue& value) {
    if (value.getType() == JSON_INT) return value.asInt();
    if (value.getType() == JSON_FLOAT) {
        const float f = value.asFloat();
        if (!std::isfinite(f) || std::fabs(f) >= 2.0e9f) return 0;
        return static_cast<int>(f);
    }
    return 0;
}

// Splits at commas and semicolons: "10, 20;80,80" gives x 10, y 20, width 80, height 80. Empty
// pieces are skipped, not read as 0, text that is no number counts as 0, and numbers after the
// fourth are ignored. With fewer than four, rect is left untouched.
bool BaseLayoutReaction::parseRect(const std::string& text, ofRectangle& rect) {
    std::vector<float> numbers;
    std::string token;
    auto flush = [&]() {
        const std::string trimmed = trimString(token);
        token.clear();
        if (trimmed.empty()) return;
        char* end = nullptr;
        const float value = std::strtof(trimmed.c_str(), &end);
        numbers.push_back(std::isfinite(value) ? value : 0.0f);
    };
    for (char c : text) {
        if (c == ',' || c == ';')
            flush();
        else
            token += c;
    }
    flush();
    if (numbers.size() < 4) return false;
    rect = ofRectangle(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

std::string BaseLayoutReaction::pentagramPicture(uint32_t lightPower) {
    // A power of 25 gives level 2 and so "interface/pentagram_03_2.png"; 40 and above give level
    // 1, below 20 level 3.
    const int level = lightPower >= 40 ? 1 : (lightPower >= 20 ? 2 : 3);
    return safeFormat("interface/pentagram_0%1d_%1d.png", {3, level});
}

void BaseLayoutReaction::keepPicture(ElementImage* picture) { pictures_.emplace_back(picture); }

void BaseLayoutReaction::addNamedEffect(const std::string& name, Effector* effect, bool owned) {
    effects_.addNamed(effect, name, owned);
}

void BaseLayoutReaction::addEffect(Effector* effect, bool owned) { effects_.add(effect, owned); }

ofPoint BaseLayoutReaction::meetingPoint() {
    // The position is used without conversion for the pictures in "elements" and for the
    // particles, so "center" has to share their coordinate space. Without that widget everything
    // meets at the origin.
    Widget* center = findChild("center", true);
    return center ? center->getPosition() : ofPoint(0, 0, 0);
}

void BaseLayoutReaction::prepare() {
    Layout::prepare();
    effects_.clear();
    // Kept as text because buildScene parses it a second time and storeResultAndLeave passes it on
    // unchanged.
    description_ = takeReactionRecord();
    JsonDocument document(description_);
    gameName_ = document.getMember("game").asString();
    results_.clear();
    const JsonValue list = document.getMember("results");
    if (list.getType() == JSON_ARRAY) {
        for (JsonValue v = list.firstChild(); !v.isAbsent(); v = v.nextSibling()) {
            const std::string name = v.getMember("name").asString();
            if (name.empty()) continue;
            const JsonValue isNew = v.getMember("new");
            // A missing flag, or one that is not a boolean, counts as not new.
            results_.emplace_back(name, isNew.getType() == JSON_BOOL && isNew.asBool());
        }
    }
    cost_ = readCost(document.getMember("cost"));
    // Has to be set before the build calls below, which copy it into their effects; they also rely
    // on gameName_, results_ and cost_ read above.
    reactionTime_ = kReactionTimeMs;
    elapsed_ = 0;

    buildScene();
    buildCenterEffects();
    setupPentagram();
    setupPowerLabel();

    if (auto* bar = dynamic_cast<PaneControllerWidget*>(findChild("status_bar", true))) {
        GameFlow* flow = gameFlow();
        Game* game = flow ? flow->getGame(gameName_) : nullptr;
        if (game) {
            bar->switchTo(game->getType(), "");
            const std::string show = game->getOr("showStatusBar", std::string());
            // Only a text that is present and reads as zero hides the bar: "0" and "0.0" do, "1"
            // or no entry at all leaves it visible.
            bar->setVisible(!(!show.empty() && std::atof(show.c_str()) == 0.0));
        }
    }
    playSound("flight");
    // Allows the page to be left again after an earlier run set the flag.
    resultStored_ = false;
}

void LayoutReaction::buildScene() {
    Widget* elements = findChild("elements", true);
    if (!elements) return;
    const ofPoint frame = maxFrameSize();
    const ofRectangle area = elements->getFrame();
    // Leaves room for the largest frame: an area 800 wide and a frame of 100 give detours from 0
    // to 699, so the picture stays inside.
    const int rangeW = toIntRange(area.width - frame.x);
    const int rangeH = toIntRange(area.height - frame.y);
    const ofPoint p = meetingPoint();
    GameFlow* flow = gameFlow();
    Game* game = flow ? flow->getGame(gameName_) : nullptr;
    if (!game) return;  // no pictures for a game that is not known
    JsonDocument document(description_);
    const JsonValue sources = document.getMember("elements");
    // The index becomes the picture's name, and particlesFollowPictures looks for "0" and "1". It
    // advances for skipped entries too, so the second source is "1" even when the first has no
    // picture.
    int i = 0;
    for (JsonValue v = sources.firstChild(); sources.getType() == JSON_ARRAY && !v.isAbsent();
         v = v.nextSibling(), ++i) {
        const std::string name = v.getMember("name").asString();
        ofRectangle rect;
        if (!parseRect(v.getMember("rect").asString(), rect)) continue;
        // The rectangle was recorded outside "elements", so it is converted before the picture is
        // placed there.
        const ofPoint at = Widget::convertPoint(ofPoint(rect.x, rect.y, 0), nullptr, elements);
        Game::ElementInfo* record = game->findElement(name);
        if (!record) continue;
        auto* picture = new ElementImage(record, std::to_string(i));
        picture->setFrame(ofRectangle(at.x, at.y, rect.width, rect.height));
        elements->addChild(picture, 0, true);
        keepPicture(picture);

        // The path has four points: the start, two random detours and the meeting point. Half the
        // picture's size is taken off the last, so its centre arrives there: for (400, 300) and an
        // 80 by 80 picture that is (360, 260).
        auto* flight = new EffectorWidgetSplineMove();
        flight->setTarget(picture);
        flight->duration = reactionTime_;
        flight->points.push_back(ofPoint(at.x, at.y, 0));
        for (int k = 0; k < 2; ++k) {
            const float y = randomBelow(rangeH);
            const float x = randomBelow(rangeW);
            flight->points.push_back(ofPoint(x, y, 0));
        }
        flight->points.push_back(ofPoint(p.x - rect.width / 2, p.y - rect.height / 2, 0));
        addNamedEffect("e" + std::to_string(i), flight, true);
        // The sources vanish at the moment the results are shown, as both effects wait for
        // reactionTime_.
        auto* hide = new EffectorWidgetSetVisible(false);
        hide->setTarget(picture);
        hide->delay = reactionTime_;
        addEffect(hide, true);
    }

    const std::size_t n = results_.size();
    for (std::size_t k = 0; k < n; ++k) {
        Game::ElementInfo* record = game->findElement(results_[k].first);
        if (!record) continue;
        auto* picture = new ElementImage(record, "3");
        const ofRectangle natural = picture->getFrame();
        const float w = natural.width, h = natural.height;
        picture->setFrame(ofRectangle(p.x - w / 2, p.y - h / 2, w, h));
        // Built in place but hidden until the flight is over.
        picture->setVisible(false);
        elements->addChild(picture, 0, true);
        keepPicture(picture);
        auto* show = new EffectorWidgetSetVisible(true);
        show->setTarget(picture);
        show->delay = reactionTime_;
        addEffect(show, true);
        // Several results spread from the common centre into a row with gaps of 4. Two of width 80
        // have a total of 164, so the first moves by 82 - 0 - 40 = 42 and the second by 82 - 84 -
        // 40 = -42. The offsets use each picture's own width, so the row is even only for equal
        // widths. A single result stays at the centre.
        if (n > 1) {
            const float total = w * static_cast<float>(n) + static_cast<float>(n - 1) * 4.0f;
            const float offset = static_cast<float>(k) * (w + 4.0f);
            addEffect(EffectorWidgetMove::createMoveBy(nullptr, picture,
                                                       static_cast<float>(reactionTime_ / 1000.0), 1.0f,
                                                       ofPoint(total / 2 - offset - w / 2, -h / 2, 0)),
                      true);
        }
    }
}

void BaseLayoutReaction::buildCenterEffects() {
    const ofPoint p = meetingPoint();
    Widget* left = findChild("ps_left_element", true);
    Widget* right = findChild("ps_right_element", true);
    // A starting place only: particlesFollowPictures moves both on to the flying pictures with
    // each update.
    if (left) left->setPosition(p);
    if (right) right->setPosition(p);
    if (left && left->getParent()) {
        auto* center = new ParticleWidget(kCenterParticles);
        center->setFile(StringStringProperty::getOr("particleSystemName", std::string()));
        center->setVisible(false);
        center->lifetime = 100;
        center->remaining = 100;
        center->setOwned(true);
        // Layout::prepare has already run when this widget is added, so it is prepared by hand.
        center->prepare();
        center->setPosition(p);
        left->getParent()->addChild(center, 100, true);
        auto* show = new EffectorWidgetSetVisible(true);
        show->setTarget(center);
        show->delay = reactionTime_;
        addEffect(show, true);
    }
    if (Widget* reaction = findChild("reaction", true))
        addEffect(new EffectorWidgetAlpha(reaction, 0.0f, 1.0f / 3.0f, 0.0f, 1.0f), true);
    auto* flash = new ActionPlaySound();
    flash->sound = "flash";
    // Timed to sound just as the sources give way to the results.
    flash->delay = reactionTime_;
    addEffect(flash, true);
}

void BaseLayoutReaction::setupPentagram() {
    auto* pentagram = dynamic_cast<JImage*>(findChild("reaction_pentagram", true));
    Application* a = app();
    if (!pentagram || !a || !a->getImageManager()) return;
    const std::string name = pentagramPicture(GameModule::of(*a).getGameFlow().getLightPower());
    // An image still held from an earlier prepare is given back before the next is fetched.
    if (!pentagramName_.empty()) a->getImageManager()->releaseImage(pentagramName_);
    pentagramName_.clear();
    ScalingImage* image = a->getImageManager()->getImage(name);
    // The name is kept only when an image was received, so each release here and in unload answers
    // a successful getImage.
    if (image) pentagramName_ = name;
    pentagram->setImage(image);
}

void BaseLayoutReaction::setupPowerLabel() {
    power_ = PowerCounter();
    Label* label = findLabel(this, "power", true);
    if (!label) return;
    // showPower overwrites the label's text, so the pattern is saved the first time; a later
    // prepare would otherwise take a finished number for it.
    if (!label->has("format")) label->set("format", label->getText());
    GameFlow* flow = gameFlow();
    const uint32_t light = flow ? flow->getLightPower() : 0;
    power_.label = label;
    power_.format = label->getOr("format", std::string());
    power_.cost = cost_;
    power_.duration = reactionTime_;
    // The cost is added back so that the count ends on the current power: with a light power of
    // 130 and a cost of 10 it runs from 140 down to 130.
    power_.start = cost_ + static_cast<int>(light % 256);
    power_.shown = 255;
    showPower(power_.start);
}

void BaseLayoutReaction::showPower(int value) {
    Label* label = power_.label;
    if (!label || power_.format.empty()) return;
    GameFlow* flow = gameFlow();
    uint32_t divisor = flow ? flow->getLightIncrement() : 1;
    // Keeps the division below from failing when the increment is 0.
    if (divisor == 0) divisor = 1;
    Localization* strings = Localization::instance();
    const std::string format = strings ? strings->getString(power_.format) : power_.format;
    // Whole units only: a value of 130 with an increment of 4 is shown as 32.
    const long long shown = static_cast<long long>(value) / static_cast<long long>(divisor);
    label->setText(false, safeFormat(format, {std::to_string(shown)}));
    // The label's own colour is saved once, before the first recolouring. Without the "init" mark,
    // a later call could save the alarm colour as the base one.
    if (label->getOr("init", std::string()) != "1") {
        label->set("baseColor", std::to_string(label->getTextColor()));
        label->set("init", "1");
    }
    const long long alarm = std::atoll(label->getOr("alarm", std::string("5")).c_str());
    const auto colour = [&](const char* key, uint32_t fallback) {
        return label->has(key) ? static_cast<uint32_t>(std::strtoull(label->getOr(key, std::string()).c_str(), nullptr, 10))
                               : fallback;
    };
    label->relayout(0, true);
    // The limit is compared with the raw value, not with the divided number on the label.
    label->setColor(value > alarm ? colour("baseColor", 0xFFFFFFFFu) : colour("alarmColor", 0xFFFF0000u));
    Application* a = app();
    const bool hidden = a && a->getConfig() && a->getConfig()->getInt("initgame_params_light_type") == 3;
    label->setVisible(!hidden);
}

void BaseLayoutReaction::updatePower() {
    if (!power_.label) return;
    // The label rests for two thirds of the time and counts in the last. With a duration of 3000,
    // a start of 140 and a cost of 10, the count begins at 2000, stands at 135 at 2500 and ends on
    // 130 at 3000.
    const double a = power_.duration / 3.0;
    if (a <= 0 || elapsed_ < 2 * a) return;
    const double part = std::min((elapsed_ - 2 * a) / a, 1.0);
    long long value = static_cast<long long>(power_.start - power_.cost * part);
    // Wraps into 0 to 255. The second step is needed because % keeps the sign in C++: -3 becomes
    // 253.
    value = ((value % 256) + 256) % 256;
    // Most frames do not change the whole number, so the label is redrawn and the event sent only
    // when it does.
    if (value == power_.shown) return;
    power_.shown = static_cast<int>(value);
    showPower(power_.shown);
    EventDispatcher::instance().post("pentagram_power_changed_d", nullptr, static_cast<int64_t>(power_.shown));
}

void BaseLayoutReaction::particlesFollowPictures() {
    const std::pair<const char*, const char*> pairs[] = {{"ps_left_element", "0"}, {"ps_right_element", "1"}};
    Widget* elements = findChild("elements", true);
    if (!elements) return;
    for (const auto& pair : pairs) {
        Widget* particles = findChild(pair.first, true);
        // Searches the direct children only, by the names buildScene gave the source pictures.
        Widget* picture = elements->findChild(pair.second, false);
        if (!particles || !picture) continue;
        const ofPoint at = picture->getPosition();
        const ofPoint pivot = picture->transform().getPivot();
        particles->setPosition(at.x + pivot.x, at.y + pivot.y);
        // The particles disappear together with their picture when the flight ends.
        particles->setVisible(picture->isVisible());
    }
}

void BaseLayoutReaction::update(double& frame) {
    const Watch self = watch();
    Layout::update(frame);
    if (!self.alive()) return;
    // The effects get a copy, so frame still holds the frame's time for elapsed_ below.
    double step = frame;
    effects_.update(step);
    elapsed_ += frame;
    particlesFollowPictures();
    updatePower();
    if (!effects_.empty()) return;
    Widget* center = findChild(kCenterParticles, true);
    if (center) {
        // Leaving takes two stages: when the effects are done the centre particles are asked to
        // go, and only an update that no longer finds them stores the result.
        center->setRemoveLater(true);
    } else if (!resultStored_) {
        storeResultAndLeave();
    }
}

void BaseLayoutReaction::draw() {
    Layout::draw();
    effects_.draw();
}

void BaseLayoutReaction::storeResultAndLeave() {
    if (resultStored_) return;
    std::lock_guard<std::mutex> guard(resultLock_);
    // Checked again under the lock, since another caller may have stored the result between the
    // first check and here.
    if (resultStored_) return;
    if (Application* a = app()) {
        // The record is added before the page change, so it is in place when the result page is
        // built.
        a->getMessageLists().add("REACTION_RESULT", description_);
        a->changeLayout("ReactionResult", "");
    }
    resultStored_ = true;
}

void BaseLayoutReaction::touchUp(const ofPoint& point) {
    const Watch self = watch();
    Layout::touchUp(point);
    // Any release skips the rest of the animation, provided the page outlived the widgets' own
    // handling of it.
    if (self.alive()) storeResultAndLeave();
}

void BaseLayoutReaction::onBack() { storeResultAndLeave(); }

bool BaseLayoutReaction::handleCommand(const std::string& name, const std::vector<std::string>&) {
    if (name == "initialize") {
        // Goes back to the groups page without storing a result, unlike "skip".
        if (Application* a = app()) a->changeLayout("Groups", "");
    } else if (name == "skip") {
        storeResultAndLeave();
    }
    return false;
}

void BaseLayoutReaction::unload() {
    for (auto& picture : pictures_) picture->detachFromParent();
    pictures_.clear();
    effects_.clear();
    // updatePower tests this pointer, so clearing it keeps the count from reaching a label that is
    // no longer in use.
    power_.label = nullptr;
    if (!pentagramName_.empty()) {
        if (Application* a = app())
            if (a->getImageManager()) a->getImageManager()->releaseImage(pentagramName_);
        // The widget must let go of the image as well, since the page has just released it. This
        // comes before Layout::unload, while the children can still be looked up.
        if (auto* pentagram = dynamic_cast<JImage*>(findChild("reaction_pentagram", true)))
            pentagram->clearImage();
        pentagramName_.clear();
    }
    Layout::unload();
}
