/*
 * Follows the pointer over a button and hands the highlight from one button to another through the
 * event dispatcher. Each button listens from construction to destruction, so the one that posts
 * its name hears it too, and onEvent settles its effect child by comparing names.
 */
#include "gui/SelectableButton.h"

#include <cstdlib>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/AnimationWidget.h"

namespace {
const char* const kButtonHovered = "button_hovered";
}

SelectableButton::SelectableButton() { subscribe(); }

SelectableButton::SelectableButton(const std::string& name) : JButton(name) { subscribe(); }

SelectableButton::~SelectableButton() { stopListening(); }

void SelectableButton::subscribe() { EventDispatcher::instance().addListener(kButtonHovered, this); }

bool SelectableButton::mouseMoved(const ofPoint& point) {
    if (!(flags_ & kHoverTracking)) return false;
    const bool scalable = std::atoi(getOr("scalable", std::string()).c_str()) != 0;
    const bool was = hovered_;
    hovered_ = containsParentPoint(point);
    // Only the step from outside to inside counts: further moves within the button play and post
    // nothing.
    if (hovered_ && !was && hoverable_) {
        playPropertySound(this, "sfx_btn_hover");
        if (scalable && downEffect_) {
            downEffect_->play(true);
            const Watch self = watch();
            EventDispatcher::instance().post(kButtonHovered, this, &name_);
            // A listener may have deleted this button, so no member is read after the post.
            if (!self) return true;
        }
    } else if (scalable && !hovered_ && upEffect_) {
        upEffect_->play(true);
    }
    return hovered_ && hoverable_;
}

bool SelectableButton::onEvent(Event* event) {
    if (!event || event->name() != kButtonHovered) return false;
    const std::string* hoveredName = event->text();
    if (Widget* effect = findChild("select_effect", true))
        effect->setVisible(hoveredName && *hoveredName == name_);
    return false;
}
