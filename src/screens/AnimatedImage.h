#pragma once
// A picture that shows a sequence of frame pictures, each for its own duration, looping or
// once, played and stopped through named events (tag "Animation"); PeriodicAnimatedImage
// (tag "PeriodicAnimation") waits a random pause before each play, so a blink or a sparkle
// recurs at irregular times.
//
//   <Animation events="blink, eyes" duration="0.1" fps="10" loop="1" stopped="0">
//       <Frame image="anim/eye_1.png" duration="200ms"/>
//       <Frame image="anim/eye_2.png"/>
//   </Animation>
//   <PeriodicAnimation period="3,0.5"> ...frames... </PeriodicAnimation>
//
// A duration text is a number followed by nothing or "s" (seconds) or "ms" (milliseconds);
// anything else, or no number, gives 100 ms. `fps` replaces the default duration with
// 1000 / fps ms. Frame pictures are resolved against the layout file's folder.
//
// Events: a JSON event's "cmd" with "force" true, or a list of texts whose first non-empty
// text is the command followed by "force"; no data means "play". "play" with force restarts,
// "play" continues, "stop" stops; anything else does nothing. Events are never consumed.
//
// Durations that are not finite or below 0 count as 0. One update advances the frames by at
// most one whole pass: a looping animation first drops the whole passes contained in the
// elapsed time (which lands on the same frame as stepping through them), and when the frames
// of a pass take no time the rest of the elapsed time is dropped.
#include <string>
#include <utility>
#include <vector>

#include "core/EventListener.h"
#include "effects/IFrameSelector.h"
#include "gui/JImage.h"

class AnimatedImage : public JImage, public EventListener, public IFrameSelector {
public:
    struct Frame {
        ScalingImage* image = nullptr;
        double duration = 100;  // ms
    };

    AnimatedImage();
    ~AnimatedImage() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    void loadTextures(bool inBackground) override;
    void releaseTextures() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;
    void selectFrame(int index) override { setFrame(index); }

    // Elapsed 0, the first frame shown, playing.
    void restart();
    // Shows the frame at the index (0 first) when there is one; elapsed and playing stay.
    using Widget::setFrame;
    void setFrame(int index);

    // Milliseconds of a duration text; fallback when it is empty or unreadable.
    static double parseDuration(const std::string& text, double fallback);

    const std::vector<std::pair<std::string, double>>& getDescriptions() const { return descriptions_; }
    const std::vector<std::string>& getEventNames() const { return eventNames_; }
    const std::vector<Frame>& getFrames() const { return frames_; }
    // Position of the current frame; the frame count when there is none.
    std::size_t getCurrentFrame() const { return current_; }
    double getElapsed() const { return elapsed_; }
    bool isLooping() const { return loop_; }
    bool isPlaying() const { return playing_; }
    void setPlaying(bool playing) { playing_ = playing; }

protected:
    void showCurrent();

    std::vector<std::pair<std::string, double>> descriptions_;
    std::vector<std::string> eventNames_;
    std::vector<Frame> frames_;
    std::size_t current_ = 0;
    double elapsed_ = 0;
    bool loop_ = true;
    bool playing_ = true;
};

class PeriodicAnimatedImage : public AnimatedImage {
public:
    PeriodicAnimatedImage();
    ~PeriodicAnimatedImage() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void update(double& elapsed) override;

    // A random pause in ms between period - spread and period + spread seconds.
    double drawCountdown() const;
    float getPeriod() const { return period_; }
    float getSpread() const { return spread_; }
    double getCountdown() const { return countdown_; }

private:
    float period_ = 1.0f;
    float spread_ = 1.0f;
    double countdown_ = 0;
};
