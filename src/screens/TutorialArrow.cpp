/*
 * Moves a tutorial arrow around a remembered base position and hides it while a dialog covers it.
 * The setters only record what is wanted; update works out the actual position and visibility from
 * that on each call, going through the Widget versions so the recorded values stay untouched. Once
 * the arrow is known to be visible, TutorialPopup may adjust it and its plate.
 */
#include "screens/TutorialArrow.h"

#include <tinyxml.h>

#include <cmath>

#include "app/Application.h"
#include "gui/Dialog.h"
#include "gui/DialogManager.h"
#include "gui/Label.h"
#include "screens/TutorialPopup.h"
#include "base/Random.h"
#include "utils/XmlUtils.h"

namespace {
constexpr double kArrowPi = 3.14159265358979323846;

// A widget counts as within itself, and a null one is within nothing.
bool within(const Widget* widget, const Widget* ancestor) {
    for (const Widget* w = widget; w; w = w->getParent())
        if (w == ancestor) return true;
    return false;
}
}  // namespace

TutorialArrow::TutorialArrow() = default;

TutorialArrow::TutorialArrow(const std::string& name) : Widget(name) {}

TutorialArrow::~TutorialArrow() = default;

void TutorialArrow::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (element) {
        if (const char* speed = element->Attribute("speed")) speed_ = parsePointOr(speed, speed_);
        amplitude_ = getXmlAttributeFloat(element, "amp", amplitude_);
        if (const char* text = element->Attribute("text")) setText(true, text);
    }
    basePosition_ = Widget::getPosition();
}

void TutorialArrow::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    const double share = static_cast<double>(qzRand() % 101) / 100.0;
    // The start is drawn in steps of one percent, so arrows prepared together need not wobble in
    // step; a draw of 50 starts the clock at about 1571 ms.
    clock_ = share * kArrowPi * 1000.0;
}

void TutorialArrow::setPosition(const ofPoint& point) {
    basePosition_ = point;
    Widget::setPosition(point);
}

void TutorialArrow::setPosition(float x, float y) {
    basePosition_ = ofPoint(x, y, 0);
    Widget::setPosition(x, y);
}

void TutorialArrow::setText(bool localize, const std::string& text) {
    // Without such a label the text is silently dropped.
    if (Label* label = Widget::findLabel(this, "text", true)) label->setText(localize, text);
}

void TutorialArrow::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    clock_ += elapsed;
    const double t = clock_ / 1000.0;
    // With amplitude 3 and speed 1 the arrow is 3 units right at 0.5 s, back at 1 s and 3 units
    // left at 1.5 s. A speed of 0 keeps that axis still.
    const auto dx = static_cast<float>(amplitude_ * std::sin(t * speed_.x * kArrowPi));
    const auto dy = static_cast<float>(amplitude_ * std::sin(t * speed_.y * kArrowPi));
    // This class's own setPosition would make the wobbled place the new base, and the arrow would
    // drift away.
    Widget::setPosition(ofPoint(basePosition_.x + offset_.x + dx, basePosition_.y + offset_.y + dy, 0));
    covered_ = coveredByADialog();
    Widget::setVisible(wanted_ && !covered_);
    if (hasPlaces_ && isVisible()) TutorialPopup::keepArrowClear(this);
    if (hasPlateTarget_ && isVisible()) TutorialPopup::keepPlateClear(this, plateTarget_);
}

void TutorialArrow::setVisible(bool visible) {
    wanted_ = visible;
    // Uses the cover found by the last update, so asking for the arrow under a dialog doesn't make
    // it flash up.
    Widget::setVisible(wanted_ && !covered_);
}

bool TutorialArrow::tipBoxes(ofRectangle& target, ofRectangle& region) const {
    // On false both rectangles are left as the caller passed them.
    if (!hasPointedAt_ || !getParent()) return false;
    target = pointedAt_;
    region = TutorialPopup::plateRegionOf(this, pointedAt_);
    return true;
}

bool TutorialArrow::coveredByADialog() {
    Application* app = Application::instance();
    if (Dialog* dialog = app ? app->getDialogManager().getCurrentDialog() : nullptr)
        if (dialog->isVisible() && !within(this, dialog)) return true;
    Widget* root = this;
    while (root->getParent()) root = root->getParent();
    Widget* hints = root->findChild("hint_dialog", true);
    // A hint dialog faded to zero alpha covers nothing, even if it is still marked visible.
    return hints && hints->isVisible() && hints->getAlpha() > 0 && !within(this, hints);
}
