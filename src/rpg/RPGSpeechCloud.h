#pragma once
// The hero's speech bubble (factory name "RPGSpeechCloud"): a skeleton that pops up
// ("appear"), shows a line in its direct child label "text" for "time" seconds, and vanishes
// ("disappear").
//
//   <RPGSpeechCloud name="speech" atlas="rpg/skeletons/speech.atlas"
//                   data="rpg/skeletons/speech.json" time="2.5">
//       <Text name="text" .../>
//   </RPGSpeechCloud>
//
// "e_rpg_player_speech" with the speaker as its text asks for a line: "enemy" (keys
// beginning "RPG_SPEECH0"), "chest" ("RPG_SPEECH_GOLD", but for the purse too light to pay,
// "RPG_SPEECH_GOLD02") and "hero" ("RPG_SPEECH_HERO") take a random translated line (the prefix itself without a localisation); any other speaker gives
// an empty line. Speech is heard only while the mini game is live; it is never consumed, and
// other events go to the skeleton's own handling. One speaker waits at most (the newest wins)
// and is shown when the bubble is gone again.
//
// Phases: 0 hidden, 1 appearing (the text shown with the bubble from its first frame, scaled
// with the bubble about the widget's origin, so that the bubble is never drawn empty), 2 showing
// (text visible at its size; the time counts from the update that saw "appear" end, that
// update's time included), 3 disappearing (text hidden). Without a
// skeleton the animations count as finished at once. Main thread.
#include <deque>
#include <string>

#include "effects/SkeletonWidget.h"

class Label;

namespace rpg {

class RPGSpeechCloud : public SkeletonWidget {
public:
    enum Phase { kHidden = 0, kAppearing = 1, kShowing = 2, kDisappearing = 3 };
    // The line of a purse too light to pay: no chest says it.
    static constexpr const char* kTooLittleGold = "RPG_SPEECH_GOLD02";

    ~RPGSpeechCloud() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;

    // The line for a speaker (see above).
    static std::string lineFor(const std::string& speaker);

    int getPhase() const { return phase_; }
    const std::deque<std::string>& getPending() const { return pending_; }
    double getShowTime() const { return showTimeMs_; }
    double getElapsed() const { return elapsedMs_; }

    // The scale the bubble is drawn at in its current pose (1 without a skeleton).
    float bubbleScale() const;

private:
    void showNext();
    // The text scaled as the bubble is (while it appears), else at its own size.
    void followBubble();
    Label* text();

    int phase_ = kHidden;
    std::deque<std::string> pending_;
    double elapsedMs_ = 0;
    double showTimeMs_ = 0;
};

}  // namespace rpg
