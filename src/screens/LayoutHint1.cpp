/*
 * Sets up the hint page, animates it and takes its picture out again. prepare() settles the
 * element name first, since both the picture and the sentence are built from it, and resets the
 * clock and phases that update() turns into scales. Both check a watch on the page after calling
 * the base class and return when the page is gone.
 */
#include "screens/LayoutHint1.h"

#include <cmath>

#include "app/Application.h"
#include "app/ChangeWidgetController.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "playfield/ElementImage.h"
#include "utils/SafeFormat.h"

namespace {

constexpr double kHintPi = 3.14159265358979323846;
const char* const kLastElement = "lastElementName";

std::string translatedText(const std::string& key) {
    const Localization* strings = Localization::instance();
    return strings ? strings->getString(key) : key;
}

// Whether every conversion of the text is "%s" (at most one) or "%%".
bool takesOneText(const std::string& format) {
    // "Try %s" and "100%% %s" pass with one text. "%s and %s" fails on the count, "%d" on its
    // letter and a lone "%" at the end for want of a second character.
    int texts = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 >= format.size()) return false;
        const char next = format[i + 1];
        if (next == 's') {
            ++texts;
        } else if (next != '%') {
            return false;
        }
        // Steps over the second character as well, so "%%s" reads as a percent sign followed by a
        // plain "s", not as a conversion.
        ++i;
    }
    return texts <= 1;
}

}  // namespace

LayoutHint1::LayoutHint1() = default;

LayoutHint1::~LayoutHint1() = default;

float LayoutHint1::pulseScale(double clockMs, float phase) {
    // The sine runs from -1 to 1, which the next line maps to 0.7 to 1.2. With phase 0 the scale
    // is 0.95 at 0 ms, 1.2 at 300 ms and 0.7 at 900 ms; a full period takes 1200 ms.
    const double s = std::sin(clockMs * (kHintPi / 2) / kPulseQuarterMs + phase);
    return static_cast<float>((s * 0.5 + 0.5) * 0.5 + 0.7);
}

std::string LayoutHint1::sentenceFor(const std::string& format, const std::string& name) {
    if (!takesOneText(format)) return format;
    return safeFormat(format, {FormatArg(name)});
}

void LayoutHint1::removePicture() {
    ElementImage* picture = picture_.get();
    // Cleared before the picture goes, so the page holds no reference during the deletion and a
    // second call finds nothing to do.
    picture_ = Ref<ElementImage>();
    if (!picture) return;
    if (Widget* parent = picture->getParent())
        parent->removeChild(picture);  // an owned child: deleted
    else
        Widget::destroy(picture);
}

void LayoutHint1::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    clock_ = 0;
    phase1_ = 0;
    phase2_ = static_cast<float>(kHintPi / 2);

    Application* app = Application::instance();
    std::string element = app ? app->getMessageLists().pop("HINT_ELEMENT") : std::string();
    if (!element.empty())
        set(kLastElement, element);
    else
        element = getOr(kLastElement, std::string());
    elementName_ = element;

    // a preparation without an unload in between: the earlier picture goes first
    removePicture();
    JImage* result = Widget::findImage(this, "result", true);
    if (result && !elementName_.empty()) {
        auto* picture = new ElementImage(elementName_, std::string());
        picture->setOwned(true);
        result->addChild(picture, 0, true);
        picture_ = Ref<ElementImage>(picture);
        picture->prepare();
        if (!self) return;
    }
    if (Label* whatif = Widget::findLabel(this, "whatif", true)) {
        // The label holds the key only until the next line overwrites it with the finished
        // sentence. The translated format is therefore kept for later preparations, which could no
        // longer read the key from the label.
        if (sentenceFormat_.empty()) sentenceFormat_ = translatedText(whatif->getText());
        whatif->setText(false, sentenceFor(sentenceFormat_, translatedText(elementName_)));
    }
}

void LayoutHint1::unload() {
    removePicture();
    Layout::unload();
}

void LayoutHint1::update(double& elapsed) {
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self) return;
    if (JImage* glow = Widget::findImage(this, "glow", true)) {
        // A fixed step per update, independent of the elapsed time: 500 updates make a full turn.
        // 359.5 becomes 360.22 and wraps to 0.22.
        float angle = std::fmod(glow->transform().getRotation() + kGlowStep, 360.0f);
        if (angle < 0) angle += 360.0f;
        glow->setRotation(angle);
    }
    // A flag, not a null test, marks the search as done, so a layout without these widgets is not
    // searched again on every update.
    if (!pulsesLookedUp_) {
        e1_ = Ref<Widget>(findChild("e1", true));
        e2_ = Ref<Widget>(findChild("e2", true));
        pulsesLookedUp_ = true;
    }
    if (Widget* e1 = e1_.get()) e1->setScale(pulseScale(clock_, phase1_));
    if (Widget* e2 = e2_.get()) e2->setScale(pulseScale(clock_, phase2_));
    // Advanced after the scales are set, so the first update after a preparation draws the pulse
    // at clock 0.
    clock_ += elapsed;
}

bool LayoutHint1::handleCommand(const std::string& name, const std::vector<std::string>& /*params*/) {
    if (name.empty()) return false;
    if (name == "back") {
        Application* app = Application::instance();
        if (app) {
            ChangeWidgetController& pages = app->getChangeWidgetController();
            if (pages.isHistoryEnabled() && !pages.history.empty()) app->changeLayout("back", std::string());
        }
    }
    return true;
}
