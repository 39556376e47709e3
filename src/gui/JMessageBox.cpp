/*
 * Runs one question box over a dimmed page, from loading to the stored answer. prepare looks up
 * the children, becomes the buttons' delegate and hangs the backdrop on the current page;
 * layoutChildren then pushes the stored texts, price and button mode into those children. A click
 * goes through onButtonClick, which stores the result before dismiss begins the closing. unload
 * takes the backdrop off the page and hands the box to its pool, so one object may pass through
 * prepare and unload many times.
 */
#include "gui/JMessageBox.h"

#include <algorithm>

#include "gui/EffectorWidgetAlpha.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingFont.h"
#include "graphics/ScreenScale.h"
#include "gui/GuiServices.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Label.h"
#include "gui/Layout.h"
#include "gui/PriceTag.h"

const char* const JMessageBox::kDefaultLayout = "message_box/message_box.xml";
const char* const JMessageBox::kBackdropImage = "message_box/semiblack.png";
const char* const JMessageBox::kBackdropClass = "BkgImage";

namespace {

template <class T>
T* findTyped(Widget* root, const char* name) {
    // A child of another class gives null just as a missing one does, so the pointers found here
    // are tested before use.
    return root ? dynamic_cast<T*>(root->findChild(name, true)) : nullptr;
}

ImageManager* imageManager() {
    return GuiServices::get().imageManager();
}

}  // namespace

// layoutFile_ keeps the name as given, even when empty, because the pool files the box under it;
// only setXmlFile receives the default name instead.
JMessageBox::JMessageBox(const std::string& file) : layoutFile_(file) {
    backdrop_.reset(im::FactoryObject::create<JImage>(kBackdropClass));
    if (!backdrop_) backdrop_.reset(new JImage());
    setXmlFile(file.empty() ? std::string(kDefaultLayout) : file);
}

JMessageBox::~JMessageBox() {
    releaseBackdrop();
    // The fades were given a raw pointer to the backdrop, so they go while it still exists.
    fades_.clear();
}

void JMessageBox::acquireBackdrop() {
    if (backdropAcquired_) return;
    ImageManager* images = imageManager();
    ScalingImage* picture = images ? images->getImage(kBackdropImage) : nullptr;
    // The flag pairs one getImage with one releaseImage. A failed load leaves it false, so the
    // next prepare tries again and nothing is released in between.
    backdropAcquired_ = picture != nullptr;
    backdrop_->setImage(picture);
}

void JMessageBox::releaseBackdrop() {
    if (backdropAcquired_) {
        if (ImageManager* images = imageManager()) images->releaseImage(kBackdropImage);
        backdropAcquired_ = false;
    }
    backdrop_->clearImage();
}

void JMessageBox::prepare() {
    Dialog::prepare();

    messageField_ = findChild("message_field", true);
    // Message and price are searched only inside the field; without a field both stay null and
    // layoutChildren skips them.
    messageLabel_ = findTyped<Label>(messageField_, "message");
    priceTag_ = findTyped<PriceTag>(messageField_, "price");
    leftText_ = findTyped<Label>(this, "left_text");
    rightText_ = findTyped<Label>(this, "right_text");
    middleText_ = findTyped<Label>(this, "middle_text");
    leftButton_ = findTyped<JButton>(this, "left");
    rightButton_ = findTyped<JButton>(this, "right");
    middleButton_ = findTyped<JButton>(this, "middle");
    closeButton_ = findTyped<JButton>(this, "close");
    dismissButton_ = findTyped<JButton>(this, "dismiss");
    for (JButton* button : {leftButton_, rightButton_, middleButton_, closeButton_, dismissButton_}) {
        if (button) button->setDelegate(this);
    }
    setLayoutDirty(true);

    acquireBackdrop();
    const ScreenScale& screen = ScreenScale::instance();
    backdrop_->setFrame(screen.toLogicalRect(ofRectangle(0, 0, static_cast<float>(screen.usableWidth),
                                                       static_cast<float>(screen.usableHeight))));
    fades_.add(new EffectorWidgetAlpha(backdrop_.get(), 0.0f, 0.2f, 0.0f, 1.0f), true);
    // the fade's start is applied before the first drawing, so the screen does not flash dark
    double none = 0;
    fades_.update(none);
    if (Layout* page = GuiServices::get().currentLayout()) {
        // The backdrop is a single object that is used again, so it leaves an earlier parent
        // before it joins the current page.
        backdrop_->detachFromParent();
        page->addChild(backdrop_.get(), kBackdropZ, true);
    }
    result = ResultNone;
}

void JMessageBox::unload() {
    releaseBackdrop();
    // the backdrop is a member: its parent only lets it go
    backdrop_->detachFromParent();
    // Dialog::unload may end the life of this box. Once the watch reads false, no member may be
    // touched, pool_ included.
    const Watch self = watch();
    Dialog::unload();
    if (!self) return;
    // Handing the box back comes last: from here on acquire may give it to another creator.
    if (GuiServices::get().isLoaded() && pool_) pool_->giveBack(this);
}

void JMessageBox::update(double& elapsed) {
    const Watch self = watch();
    Dialog::update(elapsed);
    if (!self) return;
    // The fades work on a copy, so the time left for the caller is what Dialog::update made of it.
    double fadeTime = elapsed;
    fades_.update(fadeTime);
}

void JMessageBox::setText(int key, const std::string& text) {
    texts_[key] = text;
    setLayoutDirty(true);
}

void JMessageBox::setPrice(const std::string& text) {
    priceText_ = text;
    // The icon is cleared with each new price, so a creator sets priceIcon after calling setPrice,
    // not before.
    priceIcon.clear();
    setLayoutDirty(true);
}

void JMessageBox::layoutChildren() {
    Widget::layoutChildren();

    switch (buttonMode) {
        case ButtonsMiddle:
        case ButtonsLeftRight:
        case ButtonsAll: {
            // Mode 1 shows only the middle button, 2 the left and right ones, 3 all three.
            bool sides = buttonMode != ButtonsMiddle;
            bool middle = buttonMode != ButtonsLeftRight;
            if (middleButton_) middleButton_->setVisible(middle);
            if (leftButton_) leftButton_->setVisible(sides);
            if (rightButton_) rightButton_->setVisible(sides);
            break;
        }
        default:
            break;
    }

    for (const auto& entry : texts_) {
        Label* label = nullptr;
        switch (entry.first) {
            case TextMessage: label = messageLabel_; break;
            case TextLeft: label = leftText_; break;
            case TextMiddle: label = middleText_; break;
            case TextRight: label = rightText_; break;
            default: break;
        }
        // An unknown key leaves label null and is skipped. Setting the same text again costs
        // nothing, since Label::setText returns early.
        if (label) label->setText(true, entry.second);
    }

    if (priceTag_) {
        if (!priceText_.empty()) {
            // The width starts from 0 and the height from the layout file's value, so that the
            // size of an earlier price does not carry over into the fit.
            priceTag_->setSize(ofRectangle(0, 0, 0, priceTag_->getXmlRect().height));
            priceTag_->setText(false, priceText_);
            priceTag_->setIcon(priceIcon);
            priceTag_->fitToChildren(false);
        }
        priceTag_->setVisible(!priceText_.empty());
    }

    if (messageField_ && messageLabel_) {
        ofRectangle labelFrame = messageLabel_->getFrame();
        // Label::fitToChildren only ever raises the height, so it is zeroed first; otherwise a
        // short text would keep the height of a longer one. The width stays, as it is the wrapping
        // width.
        messageLabel_->setSize(ofRectangle(0, 0, labelFrame.width, 0));
        messageLabel_->fitToChildren(false);
        labelFrame = messageLabel_->getFrame();

        ScalingFont* font = messageLabel_->getFont();
        float fontLine = font ? font->getLineHeight() : 0.0f;
        bool priceCounts = priceTag_ && !priceTag_->isHidden() && priceTag_->isReady();
        float spacing = 0, priceHeight = 0;
        if (priceCounts) {
            spacing = std::max(static_cast<float>(messageLabel_->getLineHeight()), fontLine);
            priceHeight = priceTag_->getFrame().height;
            // Example with a label 60 high, a price 30 high and a line of 20: a field of 200 keeps
            // the spacing 20, giving labelY 45 and the price at 125. A field of 100 is too low for
            // 110, so the spacing drops to 10 and labelY is 0.
            if (labelFrame.height + priceHeight + spacing > messageField_->getBounds().height) spacing = fontLine * 0.5f;
        }
        ofRectangle field = messageField_->getFrame();
        float labelY = (field.height - (labelFrame.height + priceHeight + spacing)) * 0.5f;
        messageLabel_->setPosition(labelFrame.x, labelY);
        if (priceTag_) {
            ofRectangle price = priceTag_->getFrame();
            priceTag_->setPosition((field.width - price.width) * 0.5f, labelY + labelFrame.height + spacing);
        }
    }

    if (Widget* black = findChild("black", false)) {
        const ScreenScale& screen = ScreenScale::instance();
        ofPoint at = getPosition();
        black->setFrame(screen.toLogicalRect(ofRectangle(-2 * at.x, -2 * at.y, 2.0f * screen.logicalWidth,
                                                         2.0f * screen.logicalHeight)));
    }
}

void JMessageBox::onButtonClick(JButton* button) {
    if (dismissing_ || !button) return;
    if (button == leftButton_) {
        result = ResultLeft;
    } else if (button == rightButton_) {
        result = ResultRight;
    } else if (button == middleButton_) {
        result = ResultMiddle;
    } else if (button == closeButton_) {
        result = ResultClose;
    } else if (button != dismissButton_) {
        // A button that is none of the five found children neither changes the result nor closes
        // the box.
        return;
    }
    dismiss();
}

void JMessageBox::dismiss() {
    if (dismissing_) return;
    const Watch self = watch();
    Dialog::dismiss();
    // The fade-out is added only if the box outlived Dialog::dismiss, since both fades_ and
    // backdrop_ belong to it.
    if (self) fades_.add(new EffectorWidgetAlpha(backdrop_.get(), 0.0f, 0.1f, 1.0f, 0.0f), true);
}

void JMessageBox::close() {
    result = ResultClose;
    const Watch self = watch();
    // Unlike dismiss, this path adds no fade. deactivate may destroy the box, hence the watch
    // before unload.
    deactivate();
    if (self) unload();
}

void JMessageBox::beforeCancel() { result = ResultClose; }
