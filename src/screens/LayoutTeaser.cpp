/*
 * Plays a scripted scene: stages read from an XML file run one after another, each with a caption,
 * a duration and a list of actions on the page's widgets. prepare() loads the file and starts the
 * first stage; update() advances the clock and calls startNextStage() when the current stage is
 * over, and skip() gets there sooner. While music plays, its position is the clock. Actions can
 * run foreign code that deletes, unloads or prepares the page again, so loops test a Watch and
 * sceneGeneration_ before they go on. The stage pointers belong to scene_ and are valid only as
 * long as that document.
 */
#include "screens/LayoutTeaser.h"

#include <tinyxml.h>

#include <cmath>

#include "app/Application.h"
#include "app/Device.h"
#include "app/MusicManager.h"
#include "app/SoundTable.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "effects/AnimationController.h"
#include "effects/EffectorImage.h"
#include "effects/EffectorWidgetMoveSin.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "ofLog.h"
#include "utils/ResourceAccess.h"
#include "utils/ResourcePath.h"
#include "utils/XmlUtils.h"

namespace {

// A finite number attribute, else the default.
float sceneFloat(const TiXmlElement* element, const char* name, float fallback) {
    // An infinite or NaN value would spread through the positions and times calculated from it, so
    // it counts as missing.
    const float value = getXmlAttributeFloat(element, name, fallback);
    return std::isfinite(value) ? value : fallback;
}

MusicManager* sceneMusic() {
    Application* app = Application::instance();
    return app ? app->getMusicManager() : nullptr;
}

SoundTable* sceneSounds() {
    Application* app = Application::instance();
    return app ? app->getSoundTable() : nullptr;
}

// The command's parameters: `param` first (when present), then each `Param` `value`.
std::vector<std::string> actionParams(const TiXmlElement* action) {
    std::vector<std::string> params;
    if (const char* first = action->Attribute("param")) params.emplace_back(first);
    // A Param without a value still adds an empty string, which keeps the later parameters at
    // their positions.
    for (const TiXmlElement* p = action->FirstChildElement("Param"); p; p = p->NextSiblingElement("Param"))
        params.push_back(getXmlAttribute(p, "value", ""));
    return params;
}

}  // namespace

// Appends the controllers among the direct children before going deeper; the widget itself is not
// examined. The result tells whether the list holds anything, including what the caller had
// already put in.
bool collectAnimationControllers(Widget* widget, std::vector<AnimationController*>& list, bool recursive) {
    if (!widget) return !list.empty();
    for (Widget* child : widget->children())
        if (auto* controller = dynamic_cast<AnimationController*>(child)) list.push_back(controller);
    if (recursive)
        for (Widget* child : widget->children()) collectAnimationControllers(child, list, true);
    return !list.empty();
}

LayoutTeaser::LayoutTeaser() = default;

// Clears the effectors while the base class, and with it the widget tree they work on, still
// exists.
LayoutTeaser::~LayoutTeaser() { effectors_.clear(); }

void LayoutTeaser::loadXml(const std::string& basePath, TiXmlElement* element) {
    // Old children go first, so loading the page twice does not double them.
    removeAllChildren();
    skipAllowed_ = true;
    music_.clear();
    Layout::loadXml(basePath, element);
    if (!element) return;
    const float stageSeconds = sceneFloat(element, "stage_time", 0.0f);
    // Seconds become milliseconds: 2.5 gives 2500. A missing, negative or non-finite value gives
    // 0, and a stage without its own time is then over at the next update.
    stageTime_ = stageSeconds > 0 ? static_cast<double>(stageSeconds) * 1000.0 : 0.0;
    music_ = getXmlAttribute(element, "music", "");
    skipAllowed_ = getXmlAttributeInt(element, "skip", 1) != 0;
}

bool LayoutTeaser::readScene() {
    // Replacing the document frees its elements, so currentStage_ must be cleared along with it.
    // After a failure the caller finds no stage to play.
    scene_.reset(new TiXmlDocument());
    currentStage_ = nullptr;
    std::string relative;
    if (getXmlFile().empty() || !normalizeResourcePath(getXmlFile(), relative)) return false;
    Application* app = Application::instance();
    if (!app) return false;
    const std::string path = app->aspectPath(relative);
    std::string text;
    Device* device = Device::instance();
    // Without a Device the file is read straight from disk; both ways fill the same text.
    const bool read = device ? device->readResourceFile(path, text) : resource_access::readFileFromDisk(path, text);
    if (!read) {
        ofLog(OF_ERROR, "teaser: the scene file cannot be read: %s", path.c_str());
        return false;
    }
    if (!parseXmlText(text, scene_.get())) {
        ofLog(OF_ERROR, "teaser: the scene file does not parse: %s", path.c_str());
        return false;
    }
    return true;
}

void LayoutTeaser::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    voiceChannel_ = 0;
    finished_ = false;
    effectors_.clear();
    effectorIdCounter_ = 0;
    now_ = 0;
    stageEnd_ = 0;
    // Tells a startNextStage() further up the call stack that its scene is gone. It must change
    // before readScene() frees the elements which that call is still walking through.
    ++sceneGeneration_;

    caption_ = Ref<Label>(Widget::findLabel(this, "teaser_text", true));
    blink_ = Ref<Widget>(findChild("blink", false));
    if (Widget* skipButton = findChild("skip", false)) skipButton->setVisible(isSkipAllowed());

    TiXmlElement* root = readScene() ? scene_->FirstChildElement("Layout") : nullptr;
    currentStage_ = root ? root->FirstChildElement("Stage") : nullptr;
    // A scene that cannot be read, or has no stage, counts as finished at once, so update() never
    // tries to start one.
    if (!currentStage_) {
        finished_ = true;
        return;
    }
    startNextStage();
}

void LayoutTeaser::activate() {
    Layout::activate();
    // Stays true for a page without its own music. skip() then moves the stages directly, even if
    // other music is playing, rather than seeking in it.
    noMusic_ = true;
    if (!music_.empty()) {
        if (MusicManager* music = sceneMusic()) music->playMusic(music_);
        noMusic_ = false;
    }
    // Counts the milliseconds since the latest activation; unload() reports them.
    watchTime_ = 0;
}

void LayoutTeaser::finishControllers() {
    // Works on a copy and empties the member first, because finish() can run code that shows new
    // controllers or prepares the page again, which would upset a loop over controllers_ itself.
    const std::vector<Ref<AnimationController>> controllers = controllers_;
    controllers_.clear();
    const Watch self = watch();
    for (const Ref<AnimationController>& controller : controllers) {
        // a controller deleted meanwhile is skipped
        if (!self) return;
        if (controller && controller->getState() == AnimationController::Playing && controller->getAction())
            controller->getAction()->finish();
    }
}

void LayoutTeaser::startNextStage() {
    if (!currentStage_) {
        finished_ = true;
        return;
    }
    TiXmlElement* stage = currentStage_;
    // Remembered so that a scene prepared or unloaded during the calls below can be told from this
    // one; the local stage pointer is worthless after such a change.
    const int generation = sceneGeneration_;
    const Watch self = watch();

    if (Widget* blink = blink_.get()) {
        blink->setVisible(true);
        SoundTable* sounds = sceneSounds();
        if (sounds && sounds->soundsEnabled) sounds->play("quest_intro_transition");
    }
    if (const char* text = stage->Attribute("text")) {
        if (Label* caption = caption_.get()) caption->setText(true, text);
    }
    // A present time wins even when it is 0, which ends the stage at the next update; the page's
    // stage_time applies only when the attribute is absent. At clock 1200, a time of 2.5 sets the
    // end to 3700.
    if (stage->Attribute("time")) {
        const float seconds = sceneFloat(stage, "time", 0.0f);
        stageEnd_ = now_ + (seconds > 0 ? static_cast<double>(seconds) * 1000.0 : 0.0);
    } else {
        stageEnd_ = now_ + stageTime_;
    }
    // Animations of the previous stage are brought to their end before the new actions show
    // others, and controllers_ starts empty for this stage.
    finishControllers();
    if (!self || generation != sceneGeneration_) return;

    // the stage moves on before its actions run, so an action that starts the next stage
    // (a skip) or leaves the page finds the scene consistent
    currentStage_ = stage->NextSiblingElement("Stage");
    // Set when the last stage begins, not when its time is up: update() stops advancing and the
    // last stage simply stays on the screen.
    if (!currentStage_) finished_ = true;

    for (TiXmlElement* action = stage->FirstChildElement("Action"); action;
         action = action->NextSiblingElement("Action")) {
        runAction(action);
        // the page died, was prepared again or unloaded: the rest of the stage is dropped
        if (!self || generation != sceneGeneration_) return;
    }
}

Widget* LayoutTeaser::actionItem(TiXmlElement* action) {
    const char* item = action->Attribute("item");
    return item ? findChild(item, true) : nullptr;
}

void LayoutTeaser::startEffector(TiXmlElement* action, Widget* item, Effector* effector) {
    std::string id = getXmlAttribute(action, "id", "");
    // Without an id the effector gets the item's name and a running number, such as "cloud1" and
    // then "cloud2", so two effects on one item do not share a name. An explicit id is what a
    // later "stop" action refers to.
    if (id.empty()) id = item->getName() + std::to_string(++effectorIdCounter_);
    effectors_.addNamed(effector, id, true);
}

void LayoutTeaser::runAction(TiXmlElement* action) {
    if (!action) return;
    const std::string name = getXmlAttribute(action, "name", "");
    if (name.empty()) return;
    // The item is null when the action names none or it is not found, and the image is null for
    // other widget types. Each branch that needs one tests it; unknown action names do nothing.
    Widget* item = actionItem(action);
    JImage* image = dynamic_cast<JImage*>(item);

    if (name == "show") {
        if (!item) return;
        const Watch self = watch();
        item->setVisible(true);
        std::vector<AnimationController*> found;
        collectAnimationControllers(item, found, true);
        for (AnimationController* controller : found) controllers_.emplace_back(controller);
        // Copied because play() can run code that changes controllers_; the references also let a
        // controller deleted meanwhile be skipped.
        const std::vector<Ref<AnimationController>> controllers = controllers_;
        for (const Ref<AnimationController>& controller : controllers) {
            if (controller) controller->play(true);
            if (!self) return;
        }
    } else if (name == "hide") {
        if (item) item->setVisible(false);
    } else if (name == "move_speed") {
        if (!image) return;
        const ofPoint speed(sceneFloat(action, "speed_x", 0), sceneFloat(action, "speed_y", 0), 0);
        startEffector(action, image, new EffectorImageMoveSpeed(speed, image));
    } else if (name == "move_sin") {
        if (!image) return;
        const ofPoint speed(sceneFloat(action, "speed_x", 0), sceneFloat(action, "speed_y", 0), 0);
        const ofPoint amp(sceneFloat(action, "amp_x", 0), sceneFloat(action, "amp_y", 0), 0);
        startEffector(action, image, new EffectorWidgetMoveSin(image, speed, amp, ofPoint(0, 0, 0)));
    } else if (name == "rotate_speed") {
        // A missing speed drops the action instead of starting an effect that turns by 0.
        if (!image || !action->Attribute("speed")) return;
        startEffector(action, image, new EffectorImageRotateSpeed(image, sceneFloat(action, "speed", 0)));
    } else if (name == "rotate_sin") {
        if (!image) return;
        const ofPoint centre(sceneFloat(action, "center_x", -1), sceneFloat(action, "center_y", -1), 0);
        startEffector(action, image,
                      new EffectorImageRotateSin(centre, image, sceneFloat(action, "speed", 1.0f),
                                                 sceneFloat(action, "amp", 0)));
    } else if (name == "scale_speed") {
        // the rate is a growth per picture width: a picture-less image has nothing to grow
        if (!image || !action->Attribute("speed") || !image->getImage() || image->getFrame().width <= 0) return;
        startEffector(action, image, new EffectorImageScaleSpeed(image, sceneFloat(action, "speed", 0)));
    } else if (name == "scale_sin") {
        if (!image || !action->Attribute("amp")) return;
        startEffector(action, image,
                      new EffectorImageScaleSin(image, sceneFloat(action, "speed", 1.0f), sceneFloat(action, "amp", 0)));
    } else if (name == "stop") {
        const std::string id = getXmlAttribute(action, "id", "");
        if (!id.empty()) effectors_.removeByName(id);
    } else if (name == "command") {
        const std::string cmd = getXmlAttribute(action, "cmd", "");
        if (cmd.empty()) return;
        // Sent through the general dispatch with the handler's name, whereas "custom" below calls
        // the item itself. Either may destroy the page, so no member is used afterwards and
        // startNextStage() tests before going on.
        CommandHandler::dispatch(Command(cmd, actionParams(action), getXmlAttribute(action, "handler", "")));
    } else if (name == "custom") {
        auto* handler = dynamic_cast<CommandHandler*>(item);
        const std::string cmd = getXmlAttribute(action, "cmd", "");
        if (!handler || cmd.empty()) return;
        handler->handleCommand(cmd, actionParams(action));
    } else if (name == "voice") {
        // Must come before voiceId_ is overwritten, since stopping needs the old id together with
        // its channel.
        stopVoice();
        voiceId_ = getXmlAttribute(action, "id", "");
        // a voice action without a line only silences the one before
        if (voiceId_.empty()) return;
        SoundTable* sounds = sceneSounds();
        voiceChannel_ = sounds ? sounds->playVoiceIfEnabled(voiceId_) : 0;
    }
}

void LayoutTeaser::stopVoice() {
    // Channel 0 stands for no running voice, which makes repeated calls harmless.
    if (voiceChannel_ == 0) return;
    SoundTable* sounds = sceneSounds();
    if (sounds && sounds->voicesEnabled) sounds->stop(voiceId_, SoundTable::VOICES, voiceChannel_);
    voiceChannel_ = 0;
}

void LayoutTeaser::update(double& elapsed) {
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self) return;
    now_ += elapsed;
    watchTime_ += elapsed;
    double step = elapsed;
    effectors_.update(step);
    if (!self) return;
    MusicManager* music = sceneMusic();
    // The frame time added above is overridden while music plays, keeping pictures and sound
    // together. With a clock of 3990 and a frame of 16 it would be 4006, but music at 3980 sets it
    // to 3980, and a stage ending at 4000 waits. Once the music stops, counting goes on from the
    // last position.
    if (music && music->isMusicPlaying()) now_ = music->getMusicPosition();
    // Starts at most one stage per frame, so even stages of length 0 each get a frame.
    if (stageEnd_ <= now_ && !finished_) startNextStage();
}

// currentStage_ already points past the running stage, because startNextStage() moves it on before
// the actions run. The text is empty after the last stage.
std::string LayoutTeaser::nextStageText() const {
    return currentStage_ ? getXmlAttribute(currentStage_, "text", "") : std::string();
}

void LayoutTeaser::skip() {
    const Watch self = watch();
    stopVoice();
    MusicManager* music = sceneMusic();
    if (!music || !music->isMusicPlaying() || noMusic_) {
        startNextStage();
    } else if (music->canSeekMusic()) {
        // Only the music is moved here; the next update() reads the new position, finds the
        // stage's end reached and starts the following one.
        music->setMusicPosition(stageEnd_);
    } else {
        // Music that cannot seek would fall out of step with a single skipped stage, so the
        // remaining stages are run through at once. The generation ends the loop if an action
        // replaces the scene.
        const int generation = sceneGeneration_;
        while (!finished_ && self && generation == sceneGeneration_) startNextStage();
    }
    if (!self) return;
    if (currentStage_ && currentStage_->Attribute("text")) {
        const std::string text = currentStage_->Attribute("text");
        EventDispatcher::instance().post("event_teaser_skip", nullptr, &text);
    }
}

void LayoutTeaser::touchUp(const ofPoint&) {
    if (isSkipAllowed()) skip();
}

// Unlike a touch, going back skips without asking isSkipAllowed().
void LayoutTeaser::onBack() { skip(); }

void LayoutTeaser::onFocusLost() {
    if (music_.empty()) return;
    // A negative position means there is nothing to resume. It remains so for music that cannot
    // seek, and onFocusGained() then leaves the music stopped.
    rememberedMusicPosition_ = -1;
    MusicManager* music = sceneMusic();
    if (!music) return;
    if (music->canSeekMusic()) rememberedMusicPosition_ = music->getMusicPosition();
    music->stopMusic(music_);
}

void LayoutTeaser::onFocusGained() {
    if (music_.empty() || rememberedMusicPosition_ < 0) return;
    if (MusicManager* music = sceneMusic()) {
        music->playMusic(music_);
        music->setMusicPosition(rememberedMusicPosition_);
    }
    // Reset after use, so a second focus gain without a loss in between does not rewind the music.
    rememberedMusicPosition_ = -1;
}

void LayoutTeaser::unload() {
    const Watch self = watch();
    // Finished while the widgets and the scene are still there, as the finishing actions may use
    // them.
    finishControllers();
    if (!self) return;
    effectors_.clear();
    effectorIdCounter_ = 0;
    blink_ = Ref<Widget>();
    caption_ = Ref<Label>();
    // Makes a stage that is still running its actions drop the rest when control returns to it.
    ++sceneGeneration_;
    Layout::unload();
    if (!self) return;
    if (!music_.empty())
        if (MusicManager* music = sceneMusic()) music->stopMusic(music_);
    // Posted last because a listener may delete the page; no member is touched after it.
    EventDispatcher::instance().post("event_teaser_watch_time", this, eventRecord(&watchTime_));
}
