/*
 * Lets the user drag one child, the handle, sideways onto another, the target, to reset a game
 * after a confirmation. The mode carries the flow: a touch on the handle starts Dragging, and the
 * release leads to Confirming near the target or to Returning elsewhere. The closed dialog leads
 * back to Idle or to Returning, and update slides a returning handle home until it is Idle again.
 * A drag starts only from Idle and only when both children were found.
 */
#include "screens/DragResetWidget.h"

#include <cmath>

#include "app/Application.h"
#include "game/GameFlow.h"
#include "gui/JMessageBox.h"
#include "screens/MenuSupport.h"
#include "utils/XmlUtils.h"

DragResetWidget::~DragResetWidget() = default;

void DragResetWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    const std::string drag = getXmlAttribute(element, "drag", std::string());
    const std::string target = getXmlAttribute(element, "target", std::string());
    const std::string alpha = getXmlAttribute(element, "alpha", std::string());
    // The lookups follow the base loading because they search among the children it creates.
    handle_ = drag.empty() ? nullptr : findChild(drag, false);
    target_ = target.empty() ? nullptr : findChild(target, false);
    alpha_ = alpha.empty() ? nullptr : findChild(alpha, false);
    resetName_ = getXmlAttribute(element, "reset", std::string());
    threshold_ = getXmlAttributeFloat(element, "threshold", 0.0f);
    if (!std::isfinite(threshold_)) threshold_ = 0;
}

void DragResetWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    if (Widget* handle = handle_) home_ = handle->getPosition();
    if (Widget* target = target_) {
        // A threshold of 1 or less, a missing one included, is replaced by 30 percent of the
        // target's width: 200 gives 60.
        if (threshold_ <= 1.0f) threshold_ = static_cast<float>(0.3 * static_cast<double>(target->getFrame().width));
    }
}

// Only the horizontal distance counts. A frame at x 10 with width 40 has its centre at 30, one at
// x 100 with width 60 at 130, so the result is 100.
float DragResetWidget::centreDistance(Widget* a, Widget* b) {
    const ofRectangle fa = a->getFrame();
    const ofRectangle fb = b->getFrame();
    return std::fabs((fa.x + fa.width * 0.5f) - (fb.x + fb.width * 0.5f));
}

bool DragResetWidget::touchDown(const ofPoint& point) {
    Widget* handle = handle_;
    if (handle && target_ && mode_ == Idle) {
        const ofPoint local = toLocal(point);
        const ofRectangle frame = handle->getFrame();
        if (local.x > frame.x && local.x < frame.x + frame.width && local.y > frame.y &&
            local.y < frame.y + frame.height) {
            const ofPoint position = handle->getPosition();
            // Keeping the offset stops the handle from jumping to the finger: a handle at x 50
            // touched at 62 stores -12, and a move to 90 puts it at 78.
            grab_ = ofPoint(position.x - point.x, position.y - point.y, 0);
            mode_ = Dragging;
            return true;
        }
    }
    return Widget::touchDown(point);
}

void DragResetWidget::touchMoved(const ofPoint& point) {
    Widget* handle = handle_;
    // The height stays that of the home position, so the handle moves along a horizontal line.
    if (mode_ == Dragging && handle) handle->setPosition(grab_.x + point.x, home_.y);
    Widget::touchMoved(point);
}

void DragResetWidget::touchUp(const ofPoint& point) {
    Widget* handle = handle_;
    Widget* target = target_;
    if (handle && target && mode_ == Dragging) {
        if (centreDistance(handle, target) < threshold_) {
            mode_ = Confirming;
            if (Application* application = Application::instance())
                application->showMessageBox(this, 0, "MESSAGEBOX_RESET_CONFIRM", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        } else {
            mode_ = Returning;
        }
    }
    Widget::touchUp(point);
}

void DragResetWidget::update(double& elapsed) {
    Widget* handle = handle_;
    if (handle && target_) {
        if (mode_ == Returning) {
            const float x = handle->getPosition().x;
            if (std::fabs(home_.x - x) > 1.0f) {
                // Each update covers a share of the remaining way, so the handle slows as it nears
                // home: 100 units away, 16 ms move it by 16. The last unit is taken in one jump,
                // which ends the approach.
                handle->setPosition(x + (home_.x - x) * 10.0f * static_cast<float>(elapsed) / 1000.0f, home_.y);
            } else {
                handle->setPosition(home_);
                mode_ = Idle;
            }
        }
        Widget* alpha = alpha_;
        if (mode_ != Idle && alpha) {
            const float d = centreDistance(handle, alpha);
            const float w = alpha->getFrame().width;
            // The alpha child fades as the handle comes closer: with width 200, a distance of 50
            // gives 0.25, and 200 or more gives 1.
            alpha->setAlpha(w > d ? d / w : 1.0f);
        }
    }
    Widget::update(elapsed);
}

void DragResetWidget::dialogClosed(Dialog* dialog, int /*tag*/) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box) return;
    // Any result but the left button counts as a refusal and sends the handle home.
    if (box->result != JMessageBox::ResultLeft) {
        mode_ = Returning;
        return;
    }
    if (Widget* handle = handle_) handle->setPosition(home_);
    mode_ = Idle;
    // The copy lets the calls below work without reading the widget's members again.
    const std::string game = resetName_;
    if (GameFlow* flow = GameFlow::instance()) {
        flow->resetGame(game);
        flow->setCurrentGame(game);
    }
    menus::appCommand("play_episode", {game, std::string(), "1"});
}
