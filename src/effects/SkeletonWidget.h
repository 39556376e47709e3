#pragma once
// A skeletal animation inside the widget tree (tag "SkeletonWidget"): a skeleton read from its
// JSON file with its texture atlas, posed by an animation state on one track and drawn as
// picture quads through the device's vertex buffer.
//
//   <SkeletonWidget atlas="skeletons/hero.atlas" data="skeletons/hero.json" event="hero_cmd">
//       <Scenario>[{"id": "play", "ani": "idle", "loop": true}]</Scenario>
//   </SkeletonWidget>
//
// "atlas" is an image path of the current resolution, "data" a resource path; "base_scale"
// divides the drawing size; "event" names bus events whose JSON payload is a command list like
// the scenario: objects with "id" "play" (ani, loop), "add" (ani, delay, loop), "clear",
// "flip" (x, y) and "timeScale" (scale). Only the JSON value true counts as true.
//
// Every prepare reloads the skeleton from its files and runs the scenario again. When the
// atlas or the skeleton data cannot be read the widget has no skeleton: it neither updates
// nor draws, and commands do nothing. Skeleton events go onto the bus under their
// definition's name with the widget as sender and the definition's text as payload (a
// std::string), once the frame's pose is done; a listener may delete the widget.
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "gui/Flip.h"
#include "gui/Widget.h"

class JsonDocument;
class VertexBuffer;

namespace spine {
class Atlas;
class AnimationState;
class AnimationStateData;
class PageLoader;
class Skeleton;
class SkeletonData;
struct Notification;
}  // namespace spine

class SkeletonWidget : public Widget, public Flip, public EventListener {
public:
    SkeletonWidget();
    explicit SkeletonWidget(const std::string& name);
    ~SkeletonWidget() override;

    // A widget of that name loaded from the two paths as given (no resolution); null when
    // either path is empty.
    static SkeletonWidget* create(const std::string& dataPath, const std::string& atlasPath,
                                  const std::string& name);

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    void unload() override;
    void drawSelf() override;
    ofRectangle getBounds() const override { return bounds_; }
    void update(double& elapsed) override;

    void setFlip(bool x, bool y) override;
    void setFlipX(bool x) override;
    void setFlipY(bool y) override;
    bool onEvent(Event* event) override;

    using Widget::load;
    void load(const std::string& atlasPath, const std::string& dataPath);
    void dispose();
    void playAnimation(const std::string& name, bool loop);
    void addAnimation(const std::string& name, bool loop, float delay);
    void clearTrack();
    bool isPlaying() const;
    // Always false; with a skeleton, both names given and the attachment accepted, the
    // bounds are measured again.
    bool setAttachment(const std::string& slot, const std::string& attachment);
    void runCommands(JsonDocument* document);

    // Draws the region quads into a buffer (the drawing state's blending switched per blend
    // mode): s scales the positions, tint multiplies the colours (0..1 per channel).
    void queueQuads(VertexBuffer& buffer, float s, const float tint[4]);

    spine::Skeleton* getSkeleton() const { return skeleton_.get(); }
    spine::AnimationState* getAnimationState() const { return animationState_.get(); }
    VertexBuffer* getVertexBuffer() const { return vertexBuffer_.get(); }
    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getBaseScale() const { return baseScale_; }
    // The factor the drawing size is divided by (as "base_scale"); a value that is not finite
    // gives 1.
    void setBaseScale(float scale);
    const std::string& getEventName() const { return eventName_; }
    const std::string& getDataPath() const { return dataPath_; }
    const std::string& getAtlasPath() const { return atlasPath_; }
    JsonDocument* getScenario() const { return scenario_.get(); }

private:
    void measureBounds();
    void onNotification(const spine::Notification& notification);

    std::unique_ptr<spine::PageLoader> pageLoader_;
    std::unique_ptr<spine::Atlas> atlas_;
    std::unique_ptr<spine::SkeletonData> skeletonData_;
    std::unique_ptr<spine::AnimationStateData> stateData_;
    std::unique_ptr<spine::Skeleton> skeleton_;
    std::unique_ptr<spine::AnimationState> animationState_;
    float timeScale_ = 1;
    std::unique_ptr<JsonDocument> scenario_;
    std::string eventName_;
    int batchBlendMode_ = 0;
    std::unique_ptr<VertexBuffer> vertexBuffer_;
    float baseScale_ = 1;
    int track_ = 0;
    ofRectangle bounds_;
    std::string dataPath_, atlasPath_;
    // skeleton events of the running frame: (definition name, text), posted after the pose
    std::vector<std::pair<std::string, std::string>> pendingEvents_;
};
