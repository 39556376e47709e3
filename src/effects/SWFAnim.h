#pragma once
// A frame-by-frame animation exported from a vector animation tool (layout tag "SWFAnim").
// The animation file (XML, any root tag) holds the frame rate and the frames; every frame is
// a tree of pictures, each placed by a 2x3 matrix "a b c d tx ty":
//
//   <Scene>
//     <FPS>12</FPS>
//     <Frames>
//       <Frame id="f0">
//         <Node name="body" texture="anim/body.png" color="FFFFFFFF" matrix="1 0 0 1 10 20">
//           <Node name="arm" texture="anim/arm.png" matrix="0 1 -1 0 5 5"/>
//         </Node>
//       </Frame>
//     </Frames>
//   </Scene>
//
// Layout element:
//
//   <SWFAnim ani="anim/walk.xml" autoPlay="1">
//     <Event id="e_step" percent="0.5" once="0">{"foot":"left"}</Event>
//   </SWFAnim>
//
// At load every frame becomes a hidden child widget holding JImage pictures; frame 0 shows.
// Playing shows the frame at (elapsed seconds * fps) modulo the frame count, looping for
// ever. Texture paths and "ani" are relative to the layout file and stay inside the resource
// folder; the file is read below the screen-aspect folder through the layout document cache.
//
// Timeline events: the position of the frame shown is index / frame count; an event fires
// (dispatched at once, sender the player, its element text as a JSON payload) in the update
// whose position first reaches its "percent" (clamped into [0, 1]; absent means 0, i.e. the
// first update). Events fire again in every later cycle: when playback wraps, the events of
// the rest of the cycle that was left fire first, then the new cycle's from its start. An
// event with once="1" is posted at most one time. An event at "percent" 1 lies beyond the
// last frame's position and never fires.
//
// "autoPlay"="0" keeps the player on its first frame until play() is called; updates do not
// advance it meanwhile.
//
// Every picture path is acquired once from the image manager (shared by the nodes that use it)
// and released once when the player is destroyed. A listener of a timeline event may delete
// the player; the update then stops at once. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/Widget.h"

class ScalingImage;
class TiXmlElement;

class SWFAnim : public Widget {
public:
    // Nodes one player builds at most; the rest of a larger file is skipped with a log line.
    static constexpr int kMaxNodes = 20000;

    class EventInfo {
    public:
        virtual ~EventInfo() = default;
        // Posts the event unless it is a once-only event that was posted already.
        void fire(SWFAnim* sender);

        std::string name;
        std::string data;  // the JSON text; empty for none ("{}" is posted)
        float percent = 0;
        bool once = false;
        int32_t fired = 0;
    };

    SWFAnim();
    ~SWFAnim() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void update(double& elapsed) override;

    // Starts playback (a player with autoPlay starts when prepared).
    void play() { playing_ = true; }
    bool isPlaying() const { return playing_; }

    // Matrix (a, b, c, d, tx, ty) to the transform: position (tx, ty), rotation from
    // -asin(c) (c clamped into [-1, 1]; turned by a half turn when a < 0) in degrees within
    // [0, 360), scale (|(a, c)|, |(b, d)|), pivot at the origin.
    static void applyMatrix(WidgetTransform& transform, const std::vector<float>& numbers);

    // The picture of a full resource path, acquired on its first request; null for an empty
    // path or one that does not load.
    ScalingImage* getTexture(const std::string& path);

    const std::vector<Widget*>& getFrames() const { return frames_; }
    const std::vector<std::unique_ptr<EventInfo>>& getEvents() const { return events_; }
    uint32_t getCurrentFrame() const { return currentFrame_; }
    float getFps() const { return fps_; }
    float getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }
    float getLastEventPosition() const { return lastEventPosition_; }
    bool isAutoPlay() const { return autoPlay_; }
    const std::map<std::string, ScalingImage*>& getPictures() const { return pictures_; }

private:
    void loadAnimation(const std::string& fullPath);
    void loadFrame(TiXmlElement* element);
    void loadNodes(TiXmlElement* element, Widget* parent);
    // Fires, in order, the events with from < percent <= to; false when the player was
    // deleted meanwhile.
    bool fireEvents(float from, float to);

    std::map<std::string, ScalingImage*> pictures_;
    double elapsed_ = 0;
    float fps_ = 30;
    float duration_ = 0;
    std::vector<Widget*> frames_;
    std::vector<std::unique_ptr<EventInfo>> events_;
    uint32_t currentFrame_ = 0;
    float lastEventPosition_ = -1;
    double cycle_ = 0;  // the cycle the last update was in
    bool autoPlay_ = true;
    bool playing_ = false;
    std::string basePath_;  // the layout file: texture names are relative to its folder
    int nodes_ = 0;
};
