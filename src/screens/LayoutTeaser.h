#pragma once
// The teaser page ("Teaser"): a short scripted scene of stages, each with a caption key, a
// length and actions that show and hide widgets, start endless motions on pictures, send
// commands and play a voice line, optionally timed against a music track. The script lives in
// `Stage` elements under the root of the page's own layout file, read again at every
// preparation:
//
//   <Layout stage_time="2" music="teaser" skip="1">
//       ... widgets: "teaser_text" (caption), "blink" (flash), "skip" (shown when skipping
//       is allowed) ...
//       <Stage text="TEASER_1" time="3">
//           <Action name="show" item="logo"/>
//           <Action name="rotate_speed" item="logo" speed="30" id="spin"/>
//           <Action name="voice" id="teaser_voice_1"/>
//       </Stage>
//       <Stage><Action name="stop" id="spin"/><Action name="command" cmd="game_layout"/></Stage>
//   </Layout>
//
// The scene clock advances with the frames and follows the music track while one plays; at
// most one stage starts per frame, and once the last one has started the page stays on it
// until an action or a button leaves. A touch (when `skip` allows it) or Escape skips: the
// voice stops, and the next stage starts at once, or at the next update through the music
// position when the music can be positioned, or every remaining stage at once when it cannot.
//
// Events: "event_teaser_skip" (after a skip, with the text key of the stage to come, when it
// has one) and "event_teaser_watch_time" (at unload, the page as sender and the milliseconds
// shown as a double record).
//
// An action may delete a widget a later action names, or leave the page: the stage's
// remaining actions are then dropped. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "core/Lifetime.h"
#include "gui/EffectorGroup.h"
#include "gui/Layout.h"
#include "ofSoundPlayer.h"

class AnimationController;
class Label;
class TiXmlDocument;
class TiXmlElement;

// Appends every direct child of widget that is an AnimationController, then (recursive) the
// same for every child's children; answers whether the list is non-empty.
bool collectAnimationControllers(Widget* widget, std::vector<AnimationController*>& list, bool recursive);

class LayoutTeaser : public Layout {
public:
    LayoutTeaser();
    ~LayoutTeaser() override;

    // Removes every child first, then loads as any page and reads `stage_time`, `music`
    // and `skip`.
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void activate() override;
    // Nothing: the page's leaving work is all in unload.
    void deactivate() override {}
    void unload() override;
    void update(double& elapsed) override;
    // Skips when skipping is allowed; never passed on to the page's widgets.
    void touchUp(const ofPoint& point) override;
    void onBack() override;
    void onFocusLost() override;
    void onFocusGained() override;

    virtual void startNextStage();
    virtual void runAction(TiXmlElement* action);
    virtual bool isSkipAllowed() const { return skipAllowed_; }
    // A touch or Escape.
    void skip();

    // --- inspection ---------------------------------------------------------------------
    bool isFinished() const { return finished_; }
    double getNow() const { return now_; }
    double getStageEnd() const { return stageEnd_; }
    double getWatchTime() const { return watchTime_; }
    const std::string& getMusic() const { return music_; }
    double getRememberedMusicPosition() const { return rememberedMusicPosition_; }
    EffectorGroup& getEffectors() { return effectors_; }
    // The `text` of the stage that starts next, empty when none is left or it has none.
    std::string nextStageText() const;
    ofSoundChannel getVoiceChannel() const { return voiceChannel_; }

protected:
    // The page's layout file for the chosen screen aspect, read and parsed into a new scene
    // document; false when it cannot be read or parsed.
    bool readScene();
    // The widget named by the action's `item`, searched anywhere below the page.
    Widget* actionItem(TiXmlElement* action);
    void startEffector(TiXmlElement* action, Widget* item, Effector* effector);
    void stopVoice();
    void finishControllers();

    int effectorIdCounter_ = 0;
    std::unique_ptr<TiXmlDocument> scene_;
    TiXmlElement* currentStage_ = nullptr;  // inside scene_
    bool finished_ = false;
    bool skipAllowed_ = true;
    Ref<Widget> blink_;
    Ref<Label> caption_;
    double stageTime_ = 0;
    double now_ = 0;
    double stageEnd_ = 0;
    double watchTime_ = 0;
    std::string music_;
    EffectorGroup effectors_;
    bool noMusic_ = true;
    std::string voiceId_;
    ofSoundChannel voiceChannel_ = 0;
    double rememberedMusicPosition_ = -1;
    std::vector<Ref<AnimationController>> controllers_;
    // changes at every preparation and unload: a stage whose scene went stops its actions
    int sceneGeneration_ = 0;
};
