/*
 * Takes back a puzzle's last reaction and plays an animation in two stages: source pictures spiral
 * into the centre, then result pictures slide apart into a row. PuzzleUndoWidget sets its buttons
 * by the game's reaction list and, on "undo", changes the game before it switches to UndoLayout.
 * UndoLayout pops one message in prepare and reads every stage from it; delayed "stage_2" and
 * "end" commands lead from one stage to the next. The effects point at the created widgets, so
 * they have to be removed before those widgets are destroyed.
 */
#include "playfield/PuzzleUndo.h"

#include <cmath>

#include "app/Application.h"
#include "app/MessageLists.h"
#include "app/SoundTable.h"
#include "effects/ActionColor.h"
#include "effects/ActionRepeat.h"
#include "effects/ActionScale.h"
#include "effects/ActionSendCmd.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/EffectorWidgetSetVisible.h"
#include "effects/EffectorWidgetSplineMove.h"
#include "effects/ParticleWidget.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/PuzzleGame.h"
#include "gui/EffectorWidgetAlpha.h"
#include "gui/Easing.h"
#include "core/EventDispatcher.h"
#include "gui/Label.h"
#include "playfield/ElementWidget.h"
#include "playfield/PaneControllerWidget.h"
#include "base/Random.h"
#include "utils/ResourcePath.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

const double kUndoPi = 3.14159265358979323846;

// The first stage's effects on its pictures and particles: removed with them.
const char* const kFirstStageEffects = "first_stage";

Game* undoCurrentGame() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
}

void playUndoSound(const char* name) {
    Application* app = Application::instance();
    if (SoundTable* sounds = app ? app->getSoundTable() : nullptr) sounds->play(name);
}

// sin(pi t): the scale goes to its end and comes back within each repetition
float undoPulseEasing(float t) { return static_cast<float>(std::sin(kUndoPi * t)); }

void showCount(Widget* button, int count) {
    if (!button) return;
    if (auto* label = dynamic_cast<Label*>(button->findChild("count", true))) {
        label->setText(false, std::to_string(count));
        label->setVisible(true);
    }
}

}  // namespace

// --- PuzzleUndoWidget ------------------------------------------------------------------------

PuzzleUndoWidget::~PuzzleUndoWidget() { CommandHandler::unregister(kHandlerName, this); }

void PuzzleUndoWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // Registered only after the base has prepared and the widget is known to be alive; the
    // destructor and unload both take it back.
    CommandHandler::registerHandler(kHandlerName, this);
    // The cast gives null when the current game is no puzzle; the methods that use game_ test for
    // that.
    setup(this, dynamic_cast<PuzzleGame*>(undoCurrentGame()));
}

void PuzzleUndoWidget::unload() {
    CommandHandler::unregister(kHandlerName, this);
    Widget::unload();
}

void PuzzleUndoWidget::setup(Widget* owner, PuzzleGame* game) {
    // Set even without an owner: the game is then replaced, while the earlier owner stays and its
    // buttons are not refreshed.
    game_ = game;
    if (!owner) return;
    owner_ = owner;
    refreshButtons();
}

void PuzzleUndoWidget::refreshButtons() {
    if (!owner_) return;
    // Exactly one of the two buttons is shown, and both get the same count. Without a game it is
    // "undo_d".
    const bool hasUndo = game_ && !game_->getLastReactions().empty();
    if (Widget* none = owner_->findChild("undo_d", true)) {
        none->setVisible(!hasUndo);
        showCount(none, undoCount());
    }
    if (Widget* undo = owner_->findChild("undo", true)) {
        undo->setVisible(hasUndo);
        showCount(undo, undoCount());
    }
}

bool PuzzleUndoWidget::handleCommand(const std::string& name, const std::vector<std::string>& /*params*/) {
    if (name == "undo") {
        if (game_ && !game_->getLastReactions().empty()) {
            const Watch self = watch();
            // The event posted in performUndo runs other code that may end this widget, so the
            // screen changes only if it is still alive.
            if (performUndo() && self) {
                if (Application* app = Application::instance()) app->changeLayout("UndoLayout", std::string());
            }
        }
        // Taken even when there was nothing to undo.
        return true;
    }
    if (name == "noting_undo") {
        playUndoSound("no");
        showNothingToUndo();
        // Reported as not taken, although the sound and the message have already been given.
        return false;
    }
    return false;
}

bool PuzzleUndoWidget::performUndo() {
    if (!game_ || game_->getLastReactions().empty()) return false;
    // Undone before the event goes out, so listeners already see the shortened reaction list.
    game_->undoLastReaction();
    EventDispatcher::instance().post("event_puzzle_undo_use", this);
    playUndoSound("hint");
    return true;
}

void PuzzleUndoWidget::showNothingToUndo() {
    if (Application* app = Application::instance())
        app->showMessageBox(nullptr, 0, "PUZ_NOTING_UNDO", "CONTINUE", std::string());
}

// --- UndoLayout ------------------------------------------------------------------------------

UndoLayout::~UndoLayout() {
    effects_.clear();
    deleteCreatedWidgets();
}

std::vector<ofPoint> UndoLayout::spiralPoints(const ofPoint& centre, float startDegrees) {
    std::vector<ofPoint> points;
    for (int k = 0; k < kSpiralPoints; ++k) {
        // The radius shrinks evenly to 0 at the last step, while the angle turns a little further
        // than one full circle. Were kSpiralPoints 20, the first point would lie at 0.95 of the
        // radius and each step would turn by 19 degrees.
        const double radius = (1.0 - double(k + 1) / kSpiralPoints) * kSpiralRadius;
        const double angle = (startDegrees + k * 380.0 / kSpiralPoints) * kUndoPi / 180.0;
        points.emplace_back(centre.x + static_cast<float>(std::cos(angle) * radius),
                            centre.y + static_cast<float>(std::sin(angle) * radius));
    }
    // Ends the path on the exact centre, free of rounding, which makes kSpiralPoints + 1 points in
    // all.
    points.push_back(centre);
    return points;
}

std::vector<Widget*> UndoLayout::createdWidgets() const {
    std::vector<Widget*> out;
    for (const Ref<Widget>& widget : created_)
        if (Widget* alive = widget.get()) out.push_back(alive);
    return out;
}

void UndoLayout::remember(Widget* widget) { created_.emplace_back(widget); }

void UndoLayout::deleteCreatedWidgets() {
    // the effects that move them go first, so nothing touches them afterwards
    effects_.removeByName(kFirstStageEffects);
    // Walks a copy with created_ already empty, so code run by a destruction can change the list
    // or come back here without disturbing the loop. The references also cover a widget that goes
    // down together with an earlier one.
    const std::vector<Ref<Widget>> created = created_;
    created_.clear();
    for (const Ref<Widget>& widget : created)
        if (Widget* alive = widget.get()) Widget::destroy(alive);
}

void UndoLayout::reset() {
    // Drops the delayed commands as well, so an unloaded screen does not start its next stage.
    effects_.clear();
    deleteCreatedWidgets();
    message_.clear();
}

void UndoLayout::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    reset();
    // Popped, so a later visit does not find the same message again; the copy in message_ has to
    // last until handOver.
    if (Application* app = Application::instance()) message_ = app->getMessageLists().pop("REACTION_ELEMENTS");
    firstStage();
}

void UndoLayout::unload() {
    reset();
    Layout::unload();
}

std::string UndoLayout::gameName() const {
    // An empty message is parsed as an empty object, so the member lookups work on valid JSON and
    // simply find nothing.
    JsonDocument document(message_.empty() ? std::string("{}") : message_);
    return document.getMember("game").asString();
}

Widget* UndoLayout::createElementPicture(Widget* parent, int index, const std::string& element) {
    if (!parent) return nullptr;
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getGame(gameName()) : nullptr;
    Game::ElementInfo* record = game ? game->findElement(element) : nullptr;
    ElementWidget* picture = record ? new ElementWidget(record) : new ElementWidget();
    // Only the second stage gets here with a known game, since the first skips names the game does
    // not have.
    if (!record) picture->setElementName(element);
    picture->setName("ele_" + std::to_string(index));
    picture->setOwned(true);
    // Remembered before it is prepared and gets its parent, so cleanup finds it from the start.
    remember(picture);
    picture->prepare();
    parent->addChild(picture, 200, true);
    return picture;
}

void UndoLayout::addSpiral(Widget* widget, const ofPoint& centre, float startDegrees) {
    auto* show = new EffectorWidgetSetVisible(true);
    show->setTarget(widget);
    // The three effects share one name, so deleteCreatedWidgets can remove them and leave the
    // pulse and the delayed commands running.
    effects_.addNamed(show, kFirstStageEffects, true);
    auto* fade = new ActionColor();
    // Only the top byte changes, from 00 to FF, so the picture fades in without a change of
    // colour.
    fade->from = 0x00FFFFFF;
    fade->to = 0xFFFFFFFF;
    fade->duration = kFadeInMs;
    fade->setTarget(widget);
    effects_.addNamed(fade, kFirstStageEffects, true);
    auto* spiral = new EffectorWidgetSplineMove();
    spiral->duration = kSpiralMs;
    spiral->points = spiralPoints(centre, startDegrees);
    spiral->setTarget(widget);
    effects_.addNamed(spiral, kFirstStageEffects, true);
}

void UndoLayout::sendLater(const std::string& command, double delayMs) {
    auto* send = new ActionSendCmd();
    send->command = Command(command, {}, "cur_layout");
    send->delay = delayMs;
    // Added without the first stage's name, so the removal at the start of the second stage leaves
    // it alone.
    effects_.add(send, true);
}

void UndoLayout::addPulse() {
    Widget* reaction = findChild("reaction", true);
    if (!reaction) return;
    for (Widget* child : reaction->children()) {
        auto* grow = new ActionScale(ofPoint(0.8f, 0.8f, 0.8f), ofPoint(1.25f, 1.25f, 1.25f));
        grow->duration = kScaleMs;
        grow->setTarget(child);
        effects_.add(grow, true);
        // Starts at 1.25, where the growth ends, and waits kScaleMs for it. The easing is 0 at
        // both ends and 1 in the middle, so each beat dips to 1.15 and returns to 1.25, and the
        // repetitions join without a jump.
        auto* beat = new ActionScale(ofPoint(1.25f, 1.25f, 1.25f), ofPoint(1.15f, 1.15f, 1.15f));
        beat->duration = kPulseMs;
        beat->easing = &undoPulseEasing;
        auto* repeat = new ActionRepeat();
        repeat->repeat = -1;
        repeat->delay = kScaleMs;
        repeat->setChild(beat);
        repeat->setTarget(child);
        effects_.add(repeat, true);
    }
    // This effector takes its duration in seconds, whereas the actions above take milliseconds. It
    // fades the parent in while the children grow.
    effects_.add(new EffectorWidgetAlpha(reaction, 0.0f, static_cast<float>(kScaleMs / 3 / 1000), 0.0f, 1.0f), true);
}

void UndoLayout::firstStage() {
    JsonDocument document(message_.empty() ? std::string("{}") : message_);
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getGame(document.getMember("game").asString()) : nullptr;
    if (game) {
        if (auto* bar = dynamic_cast<PaneControllerWidget*>(findChild("status_bar", true)))
            bar->switchTo(game->getType(), std::string());
    }
    field_ = findChild("field", true);
    // Without a "field" widget the layout itself becomes the parent of the pictures.
    if (!field_) field_ = this;
    const ofRectangle frame = field_->getFrame();
    // In the field's own coordinates, as its children use them, so the frame's x and y are left
    // out.
    centre_ = ofPoint(frame.width / 2, frame.height / 2);
    const float start = static_cast<float>(qzRand() % 360);

    // the particle file comes from layout data: it stays below the resource folder
    std::string particles;
    const std::string named = getOr("particleSystemName", std::string());
    if (!named.empty() && !normalizeResourcePath(named, particles)) particles.clear();

    const JsonValue sources = document.getMember("sources");
    // A missing or wrongly typed list counts as empty; the stage then shows no sources but still
    // sends "stage_2".
    const int n = sources.getType() == JSON_ARRAY ? sources.childCount() : 0;
    for (int i = 0; i < n; ++i) {
        const std::string name = sources.getElement(i).asString();
        if (!game || !game->findElement(name)) continue;
        // The angle depends on the place in the list, so a skipped source leaves a gap: with 4
        // sources, i = 2 stays at start + 180 whether or not i = 1 was shown.
        const float angle = 360.0f / static_cast<float>(n) * static_cast<float>(i) + start;
        Widget* picture = createElementPicture(field_, i, name);
        if (!picture) continue;
        const ofRectangle size = picture->getFrame();
        const ofPoint half(size.width / 2, size.height / 2);
        // Positions mean the top left corner, so half the size is taken off here and from the
        // spiral's centre; that way the picture's middle follows the path. The particles use the
        // plain centre.
        picture->setPosition(ofPoint(0, 0) - half);
        // Hidden until the show effect in addSpiral runs, so it does not flash up at the field's
        // corner.
        picture->setVisible(false);
        addSpiral(picture, centre_ - half, angle);

        auto* system = new ParticleWidget("par_" + std::to_string(i));
        system->setFile(particles);
        system->setOwned(true);
        remember(system);
        system->prepare();
        field_->addChild(system, 199, true);
        system->setVisible(false);
        addSpiral(system, centre_, angle);
    }
    sendLater("stage_2", kStageTwoDelayMs);
    addPulse();
}

void UndoLayout::secondStage() {
    // The sources and their particles go first, so the results appear alone at the centre.
    deleteCreatedWidgets();
    if (!field_) return;
    JsonDocument document(message_.empty() ? std::string("{}") : message_);
    const JsonValue results = document.getMember("results");
    const int n = results.getType() == JSON_ARRAY ? results.childCount() : 0;
    for (int i = 0; i < n; ++i) {
        Widget* picture = createElementPicture(field_, i, results.getElement(i).getMember("name").asString());
        if (!picture) continue;
        const ofRectangle size = picture->getFrame();
        const float w = size.width;
        picture->setPosition(centre_ - ofPoint(w / 2, size.height / 2));
        const float row = static_cast<float>(n) * w + static_cast<float>(n - 1) * kRowGap;
        // Gives the middle of picture i in a row centred on the field. With 3 pictures 100 wide
        // and a gap of 10 the row is 320, so the moves are -110, 0 and 110. Each picture uses its
        // own width, so even gaps need pictures of equal width.
        const float x = centre_.x - row / 2 + static_cast<float>(i) * (w + kRowGap) + w / 2;
        effects_.add(EffectorWidgetMove::createMoveBy(&easing::linear, picture, 0.0f,
                                                      static_cast<float>(kRowMs / 1000), ofPoint(x - centre_.x, 0)),
                     true);
    }
    sendLater("end", kEndDelayMs);
}

void UndoLayout::handOver() {
    Application* app = Application::instance();
    if (!app) return;
    // The message has to be in the list before the change, so that "ReactionResult" can find it
    // there.
    app->getMessageLists().add("REACTION_RESULT", message_);
    app->getChangeWidgetController().changeWidget("ReactionResult", std::string());
}

bool UndoLayout::handleCommand(const std::string& name, const std::vector<std::string>& /*params*/) {
    if (name == "stage_2") {
        secondStage();
        return true;
    }
    if (name == "end") {
        handOver();
        return true;
    }
    return false;
}

void UndoLayout::update(double& elapsed) {
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self) return;
    // The effects get a copy, so whatever they do to the time does not reach the caller's value.
    double step = elapsed;
    effects_.update(step);
}

void UndoLayout::draw() {
    // Drawn before the layout, so the widgets paint over whatever the effects draw.
    effects_.draw();
    Layout::draw();
}
