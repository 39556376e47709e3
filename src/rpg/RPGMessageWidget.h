#pragma once
// The message that slides in to announce a gain (factory name "RPGMessageWidget"): gold, mana,
// experience, a new level or a free text, asked for with "e_rpg_show_message" and a JSON
// payload {"type", "value", "currency", "message"}. One message is shown at a time; at most
// one waits behind it (a newer one replaces the waiting one). Messages arrive only while the
// mini game is live; others are dropped.
//
//   <RPGMessageWidget name="messages" x=".." y=".." time="1.5" duration="0.3"
//                     from_x=".." from_y="-120" to_x=".." to_y="90" modifier="..">
//       <Image name="icon_money" .../> <Image name="icon_exp" .../> <Image name="icon_gem" .../>
//       <Text name="message" .../> <Text name="centered_message" .../>
//   </RPGMessageWidget>
//
// "time" is the hold in seconds; the slide is an EffectorWidgetMove read from the same element
// (its from/to points, "duration", "mode" and easing) that moves this widget; the slide out
// is the same move backwards.
//
// Payloads: "money" with a non-zero value shows "+N!" ("-N!" below zero) with the gold icon,
// or the gem icon when "currency" is not "gold"; "experience" shows "+N!" with the experience
// icon; "levelup" the translated "RPG_LEVELUP"; "default" or no type the text of "message".
// Level-ups and plain texts use "centered_message" with every icon hidden when the layout has
// it, else "message". Anything else, an empty text or a missing payload shows nothing.
//
// States: idle (hidden) -> sliding in -> holding ("time") -> sliding out -> idle; a waiting
// message starts at the first idle update. A message that comes while idle starts at once,
// with the slide rewound first (also right after a slide out). Main thread.
#include <deque>
#include <memory>
#include <string>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/Widget.h"

class EffectorWidgetMove;
class JsonDocument;
class Label;

namespace rpg {

class RPGMessageWidget : public Widget, public EventListener {
public:
    enum State { kIdle = 0, kSlidingIn = 1, kHolding = 2, kSlidingOut = 3 };
    enum Icon { kPlain = 0, kGold = 1, kExperience = 2, kLevelUp = 3, kCurrency = 4 };

    struct Entry {
        int icon = kPlain;
        std::string text;
    };

    RPGMessageWidget();
    ~RPGMessageWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;

    // Turns the payload into an entry and queues it (keeping at most one waiting).
    void queueMessage(JsonDocument* data);

    int getState() const { return state_; }
    const std::deque<Entry>& getPending() const { return pending_; }
    Label* getCurrentLabel() const { return current_.get(); }
    double getHoldTime() const { return holdMs_; }
    EffectorWidgetMove& getMove() const { return *move_; }

private:
    void showNext();
    void showIcons(int icon);
    // The slide back at its start, pointing inwards again.
    void rewind();

    int state_ = kIdle;
    std::deque<Entry> pending_;
    double heldMs_ = 0;
    double holdMs_ = 0;
    Ref<Label> current_;
    bool slideBackPending_ = false;
    std::unique_ptr<EffectorWidgetMove> move_;
};

}  // namespace rpg
