/*
 * Plays the two credit widgets, which share one pattern: prepare resets the state, update advances
 * the time and done_ is raised at the end or on a tap. The reaction creates its two pictures on
 * each preparation and hands them to an effector in its chain, whose end finishes it. The stage
 * loads a layout, fills its labels and counts the time itself. Calls into the base class are
 * followed by a check of the watch, because the widget may be gone when they return.
 */
#include "screens/CreditsWidgets.h"

#include "app/Application.h"
#include "app/SoundTable.h"
#include "effects/ElementsReactionEffector.h"
#include "gui/Label.h"
#include "playfield/ElementImage.h"
#include "playfield/ElementImagesManager2.h"

namespace Credits {

bool Base::touchDown(const ofPoint& point) {
    const Watch self = watch();
    Widget::touchDown(point);
    if (!self) return true;
    // The base call lets the children have the touch, but its result is not used; only the
    // position decides.
    return isInside(toLocal(point));
}

// --- Reaction -------------------------------------------------------------------------------

Reaction::Reaction(ElementImagesManager2* manager, const std::string& first, const std::string& second)
    : manager_(manager), e1_(first), e2_(second) {
    setName("Reaction");
}

Reaction::~Reaction() { chain_.clear(); }

void Reaction::deletePictures() {
    // The chain is emptied before the pictures go, because its effector was given both of them.
    chain_.clear();
    for (Ref<ElementImage>* picture : {&left_, &right_}) {
        if (ElementImage* image = picture->get()) Widget::destroy(image);
        *picture = Ref<ElementImage>();
    }
}

void Reaction::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    deletePictures();

    Widget* field = parent_ ? parent_->findChild("field", false) : nullptr;
    const ofRectangle area = field ? field->getFrame() : getBounds();

    Application* app = Application::instance();
    SoundTable* sounds = app ? app->getSoundTable() : nullptr;
    if (sounds && sounds->soundsEnabled) sounds->play("credits_screen_whoosh");

    const float w = manager_ ? manager_->maxFrameSize.x : 0;
    const float h = manager_ ? manager_->maxFrameSize.y : 0;
    const float y = area.y + (area.height - h) / 2 - h / 2;
    auto* left = new ElementImage(e1_, std::string());
    // The left picture starts with its right edge on the field's left edge, and the right one
    // mirrors this, so both begin just outside.
    left->setFrame(ofRectangle(area.x - w, y, w, h));
    auto* right = new ElementImage(e2_, std::string());
    right->setFrame(ofRectangle(area.x + area.width, y, w, h));
    for (ElementImage* picture : {left, right}) {
        picture->setOwned(true);
        addChild(picture, 100, true);
    }
    left_ = Ref<ElementImage>(left);
    right_ = Ref<ElementImage>(right);
    left->prepare();
    if (right_.get()) right->prepare();
    if (!self) return;

    chain_.add(new ElementsReactionEffector(area, kDurationMs, left_.get(), right_.get()));

    // These belong to the parent and are only hidden here; no method of this class shows them
    // again.
    if (parent_) {
        for (const char* name : {"title", "name", "flash"})
            if (Widget* child = parent_->findChild(name, false)) child->setVisible(false);
    }
    done_ = false;
}

void Reaction::unload() {
    const Watch self = watch();
    Widget::unload();
    if (self) deletePictures();
}

void Reaction::touchUp(const ofPoint& point) {
    const Watch self = watch();
    Widget::touchUp(point);
    if (self) done_ = true;
}

void Reaction::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    // The chain takes its time by reference, so it works on a copy and the caller's elapsed stays
    // as the base update left it.
    double step = elapsed;
    chain_.update(step);
    if (self && chain_.isFinished()) done_ = true;
}

// --- Stage ----------------------------------------------------------------------------------

Stage::Stage(const std::string& xml, const std::string& title, const std::vector<std::string>& names)
    : xml_(xml), title_(title), names_(names) {
    setName("credits_stage");
}

void Stage::prepare() {
    const Watch self = watch();
    // The file has to be set before the base prepare, so that the labels looked up below exist.
    setXmlFile(xml_);
    Widget::prepare();
    if (!self || !parent_) return;
    // a stage file names no widget: the stage keeps its own name
    setName("credits_stage");
    time_ = 0;
    done_ = false;
    effectors_.clear();
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // Label numbers start at 1, so names_[0] goes into "name1"; a name without a matching
        // label is passed over.
        if (Label* label = Widget::findLabel(this, "name" + std::to_string(i + 1), true))
            label->setText(true, names_[i]);
    }
}

void Stage::touchUp(const ofPoint& point) {
    const Watch self = watch();
    Widget::touchUp(point);
    if (self) done_ = true;
}

void Stage::drawSelf() { effectors_.draw(); }

void Stage::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    double step = elapsed;
    effectors_.update(step);
    time_ += elapsed;
    // The limit must be exceeded, not just reached: at 16 ms per update, the 313th update brings
    // 5008 ms and ends the stage.
    if (time_ > kShownMs) done_ = true;
}

}  // namespace Credits
