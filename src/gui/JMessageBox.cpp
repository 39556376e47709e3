#include "gui/JMessageBox.h"

#include <algorithm>

#include "app/Application.h"
#include "effects/EffectorWidgetAlpha.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingFont.h"
#include "graphics/ScreenScale.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Label.h"
#include "gui/Layout.h"
#include "shop/PriceTag.h"

const char* const JMessageBox::kDefaultLayout = "message_box/message_box.xml";
const char* const JMessageBox::kBackdropImage = "message_box/semiblack.png";

namespace {

template <class T>
T* findTyped(Widget* root, const char* name) {
    return root ? dynamic_cast<T*>(root->findChild(name, true)) : nullptr;
}

ImageManager* imageManager() {
    Application* app = Application::instance();
    return app ? app->getImageManager() : nullptr;
}

}  // namespace

JMessageBox::JMessageBox(const std::string& file) : layoutFile(file) {
    setXmlFile(file.empty() ? std::string(kDefaultLayout) : file);
}

JMessageBox::~JMessageBox() {
    releaseBackdrop();
    fades.clear();
}

void JMessageBox::acquireBackdrop() {
    if (backdropAcquired) return;
    ImageManager* images = imageManager();
    ScalingImage* picture = images ? images->getImage(kBackdropImage) : nullptr;
    backdropAcquired = picture != nullptr;
    backdrop.setImage(picture);
}

void JMessageBox::releaseBackdrop() {
    if (backdropAcquired) {
        if (ImageManager* images = imageManager()) images->releaseImage(kBackdropImage);
        backdropAcquired = false;
    }
    backdrop.clearImage();
}

void JMessageBox::prepare() {
    Dialog::prepare();

    messageField = findChild("message_field", true);
    messageLabel = findTyped<Label>(messageField, "message");
    priceTag = findTyped<PriceTag>(messageField, "price");
    leftText = findTyped<Label>(this, "left_text");
    rightText = findTyped<Label>(this, "right_text");
    middleText = findTyped<Label>(this, "middle_text");
    leftButton = findTyped<JButton>(this, "left");
    rightButton = findTyped<JButton>(this, "right");
    middleButton = findTyped<JButton>(this, "middle");
    closeButton = findTyped<JButton>(this, "close");
    dismissButton = findTyped<JButton>(this, "dismiss");
    for (JButton* button : {leftButton, rightButton, middleButton, closeButton, dismissButton}) {
        if (button) button->setDelegate(this);
    }
    setLayoutDirty(true);

    acquireBackdrop();
    const ScreenScale& screen = ScreenScale::instance();
    backdrop.setFrame(screen.toLogicalRect(ofRectangle(0, 0, static_cast<float>(screen.usableWidth),
                                                       static_cast<float>(screen.usableHeight))));
    fades.add(new EffectorWidgetAlpha(&backdrop, 0.0f, 0.2f, 0.0f, 1.0f), true);
    // the fade's start is applied before the first drawing, so the screen does not flash dark
    double none = 0;
    fades.update(none);
    Application* app = Application::instance();
    if (Layout* page = app ? app->getCurrentLayout() : nullptr) {
        backdrop.detachFromParent();
        page->addChild(&backdrop, kBackdropZ, true);
    }
    result = ResultNone;
}

void JMessageBox::unload() {
    releaseBackdrop();
    // the backdrop is a member: its parent only lets it go
    backdrop.detachFromParent();
    const Watch self = watch();
    Dialog::unload();
    if (!self) return;
    Application* app = Application::instance();
    if (app && app->isLoaded() && pool) pool->giveBack(this);
}

void JMessageBox::update(double& elapsed) {
    const Watch self = watch();
    Dialog::update(elapsed);
    if (!self) return;
    double fadeTime = elapsed;
    fades.update(fadeTime);
}

void JMessageBox::setText(int key, const std::string& text) {
    texts[key] = text;
    setLayoutDirty(true);
}

void JMessageBox::setPrice(const std::string& text) {
    priceText = text;
    priceIcon.clear();
    setLayoutDirty(true);
}

void JMessageBox::layoutChildren() {
    Widget::layoutChildren();

    switch (buttonMode) {
        case ButtonsMiddle:
        case ButtonsLeftRight:
        case ButtonsAll: {
            bool sides = buttonMode != ButtonsMiddle;
            bool middle = buttonMode != ButtonsLeftRight;
            if (middleButton) middleButton->setVisible(middle);
            if (leftButton) leftButton->setVisible(sides);
            if (rightButton) rightButton->setVisible(sides);
            break;
        }
        default:
            break;
    }

    for (const auto& entry : texts) {
        Label* label = nullptr;
        switch (entry.first) {
            case TextMessage: label = messageLabel; break;
            case TextLeft: label = leftText; break;
            case TextMiddle: label = middleText; break;
            case TextRight: label = rightText; break;
            default: break;
        }
        if (label) label->setText(true, entry.second);
    }

    if (priceTag) {
        if (!priceText.empty()) {
            priceTag->setSize(ofRectangle(0, 0, 0, priceTag->getXmlRect().height));
            priceTag->setText(false, priceText);
            priceTag->setIcon(priceIcon);
            priceTag->fitToChildren(false);
        }
        priceTag->setVisible(!priceText.empty());
    }

    if (messageField && messageLabel) {
        ofRectangle labelFrame = messageLabel->getFrame();
        messageLabel->setSize(ofRectangle(0, 0, labelFrame.width, 0));
        messageLabel->fitToChildren(false);
        labelFrame = messageLabel->getFrame();

        ScalingFont* font = messageLabel->getFont();
        float fontLine = font ? font->getLineHeight() : 0.0f;
        bool priceCounts = priceTag && !priceTag->isHidden() && priceTag->isReady();
        float spacing = 0, priceHeight = 0;
        if (priceCounts) {
            spacing = std::max(static_cast<float>(messageLabel->getLineHeight()), fontLine);
            priceHeight = priceTag->getFrame().height;
            if (labelFrame.height + priceHeight + spacing > messageField->getBounds().height) spacing = fontLine * 0.5f;
        }
        ofRectangle field = messageField->getFrame();
        float labelY = (field.height - (labelFrame.height + priceHeight + spacing)) * 0.5f;
        messageLabel->setPosition(labelFrame.x, labelY);
        if (priceTag) {
            ofRectangle price = priceTag->getFrame();
            priceTag->setPosition((field.width - price.width) * 0.5f, labelY + labelFrame.height + spacing);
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
    if (dismissing || !button) return;
    if (button == leftButton) {
        result = ResultLeft;
    } else if (button == rightButton) {
        result = ResultRight;
    } else if (button == middleButton) {
        result = ResultMiddle;
    } else if (button == closeButton) {
        result = ResultClose;
    } else if (button != dismissButton) {
        return;
    }
    dismiss();
}

void JMessageBox::dismiss() {
    if (dismissing) return;
    const Watch self = watch();
    Dialog::dismiss();
    if (self) fades.add(new EffectorWidgetAlpha(&backdrop, 0.0f, 0.1f, 1.0f, 0.0f), true);
}

void JMessageBox::close() {
    result = ResultClose;
    const Watch self = watch();
    deactivate();
    if (self) unload();
}

void JMessageBox::beforeCancel() { result = ResultClose; }
