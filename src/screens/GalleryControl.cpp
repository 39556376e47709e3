/*
 * Builds a row of a previous button, one dot per gallery item and a next button, and keeps the lit
 * dot on the gallery's current item. Preparation finds the gallery, throws away the row built
 * earlier and lays out a new one from left to right. After that the control asks the gallery for
 * its index on each update and passes button clicks back to it; the dots then follow from the
 * index, not from the click.
 */
#include "screens/GalleryControl.h"

#include <tinyxml.h>

#include <cmath>

#include "gui/WidgetLookup.h"
#include "screens/GalleryWidget.h"
#include "utils/XmlUtils.h"

GalleryControl::GalleryControl() = default;

GalleryControl::~GalleryControl() = default;

void GalleryControl::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    galleryPath_ = getXmlAttribute(element, "scroll", "");
    dotFile_ = getXmlAttribute(element, "dot", "");
    gap_ = getXmlAttributeFloat(element, "offset", 0);
    if (!std::isfinite(gap_)) gap_ = 0;
    previousFile_ = getXmlAttribute(element, "prev", "");
    nextFile_ = getXmlAttribute(element, "next", "");
}

GalleryWidget* GalleryControl::getGallery() const { return gallery_.get(); }

// Makes a repeated preparation possible without a second row piling up. The pointers are dropped
// as well, since the widgets behind them are gone.
void GalleryControl::clearBuilt() {
    // the built widgets are owned children: removing them deletes them
    for (Widget* dot : dots_) removeChild(dot);
    dots_.clear();
    if (previous_) removeChild(previous_);
    if (next_) removeChild(next_);
    previous_ = nullptr;
    next_ = nullptr;
}

void GalleryControl::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    clearBuilt();
    shownIndex_ = -1;
    // The path is resolved from this control, so "../gallery" means a sibling. A widget of another
    // kind at that place counts as no gallery.
    Widget* found = findWidgetByPath(splitWidgetPath(galleryPath_), this);
    GalleryWidget* gallery = dynamic_cast<GalleryWidget*>(found);
    // Stored before the null test, so a gallery from an earlier preparation is forgotten when the
    // path no longer leads to one.
    gallery_ = gallery;
    if (!gallery) {
        setVisible(false);
        return;
    }
    auto build = [](const std::string& name, const std::string& file) {
        Widget* widget = name == "prev" || name == "next" ? new JButton(name) : new Widget(name);
        widget->setOwned(true);
        widget->setXmlFile(file);
        // The part is prepared before it is added, as the layout below reads its frame size.
        widget->prepare();
        widget->activate();
        return widget;
    };
    previous_ = static_cast<JButton*>(build("prev", previousFile_));
    previous_->setDelegate(this);
    previous_->setPosition(0, 0);
    addChild(previous_, 0, true);
    // x is the left edge of the next part. With a button 40 wide, a gap of 8 and two dots 10 wide,
    // the dots stand at 48 and 66 and the next button at 84.
    float x = previous_->getFrame().width + gap_;
    const std::size_t count = gallery->getItems().size();
    for (std::size_t i = 0; i < count; ++i) {
        Widget* dot = build("dot_" + std::to_string(i), dotFile_);
        addChild(dot, 0, true);
        // Centres the dot on the height of the previous button: 40 against 10 gives y = 15.
        dot->setPosition(x, (previous_->getFrame().height - dot->getFrame().height) / 2);
        x += dot->getFrame().width + gap_;
        dots_.push_back(dot);
    }
    next_ = static_cast<JButton*>(build("next", nextFile_));
    next_->setDelegate(this);
    next_->setPosition(x, 0);
    addChild(next_, 0, true);
    if (Widget* parent = getParent()) {
        // The control must take the width of its row first, because the centring in the parent
        // uses it. Only x changes.
        fitToChildren(false);
        setPosition((parent->getFrame().width - getFrame().width) / 2, getPosition().y);
    }
    shownIndex_ = gallery->currentIndex();
    refreshDots();
}

void GalleryControl::refreshDots() {
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        // An empty gallery reports index -1, which matches no dot.
        const bool on = static_cast<int>(i) == shownIndex_;
        if (Widget* lit = dots_[i]->findChild("on", false)) lit->setVisible(on);
        if (Widget* unlit = dots_[i]->findChild("off", false)) unlit->setVisible(!on);
    }
}

void GalleryControl::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    GalleryWidget* gallery = getGallery();
    if (!gallery) return;
    const int index = gallery->currentIndex();
    // The gallery sends no notice here, so its index is compared on each update and the dots are
    // touched only when it differs.
    if (index != shownIndex_) {
        shownIndex_ = index;
        refreshDots();
    }
}

void GalleryControl::buttonClicked(JButton* button) {
    GalleryWidget* gallery = getGallery();
    if (!gallery || !button) return;
    // The names given in prepare() tell the two buttons apart, so they must stay the same in both
    // places.
    if (button->getName() == "prev") gallery->showPrevious();
    if (button->getName() == "next") gallery->showNext();
}
