#pragma once
// The dialog through which the game asks questions and gives notices: a message, an optional
// price, up to three answer buttons and two closing buttons, over a darkened screen. Its look
// comes from a layout file ("message_box/message_box.xml" by default); its texts are
// localisation keys.
//
// Children it looks for (recursively, by name and class; a missing one is skipped):
//   "message_field" (any widget) holding "message" (Text) and "price" (PriceTag);
//   "left_text", "middle_text", "right_text" (Text): captions of the answer buttons;
//   "left", "middle", "right", "close", "dismiss" (Button);
//   "black" (any widget): stretched far past the screen on every side.
//
// A press records the result (left 1, middle 2, right 3, close 4; "dismiss" leaves it 0) and
// dismisses the box; a second press while it is dismissing changes nothing. The back key
// (cancel) gives 4. Whoever queued the box reads the result in its dialogClosed.
//
// While shown, the darkening backdrop ("message_box/semiblack.png" over the whole window) is
// a child of the current page at z 2000, below the box (z 2001); it fades in over 200 ms and
// out over 100 ms. The backdrop is a full-screen picture of the class registered as
// kBackdropClass ("BkgImage", which keeps itself fitted to the screen); a plain image while
// that class is not registered.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "gui/EffectorGroup.h"
#include "gui/Dialog.h"
#include "gui/JButton.h"
#include "gui/JImage.h"

class JMessageBoxManager;
class Label;
class PriceTag;

class JMessageBox : public Dialog, public JButtonDelegate {
public:
    enum Result { ResultNone = 0, ResultLeft = 1, ResultMiddle = 2, ResultRight = 3, ResultClose = 4 };
    // Keys of setText.
    enum TextKey { TextMessage = 0, TextLeft = 1, TextMiddle = 2, TextRight = 3 };
    // Which answer buttons show (other values leave them as loaded).
    enum ButtonMode { ButtonsMiddle = 1, ButtonsLeftRight = 2, ButtonsAll = 3 };

    static const char* const kDefaultLayout;   // "message_box/message_box.xml"
    static const char* const kBackdropImage;   // "message_box/semiblack.png"
    static const char* const kBackdropClass;   // "BkgImage"
    static constexpr int kBackdropZ = 2000;

    // An empty file gives the default layout; getLayoutFile keeps the name as given.
    explicit JMessageBox(const std::string& layoutFile = std::string());
    ~JMessageBox() override;

    // Dialog's prepare; finds the children, becomes their buttons' delegate, puts the backdrop
    // on the current page and starts its fade-in; the result becomes 0.
    void prepare() override;
    // Takes the backdrop away, then Dialog's unload; goes back to its pool once the
    // application has finished loading.
    void unload() override;
    // Places the buttons, texts, price and message (see the class comment).
    void layoutChildren() override;
    // Dialog's update, then the backdrop fades.
    void update(double& elapsed) override;
    // Nothing while already dismissing; otherwise Dialog's dismiss and the backdrop fade-out.
    void dismiss() override;
    // Result 4, then deactivate and unload at once.
    void close() override;
    // Result 4.
    void beforeCancel() override;

    // JButtonDelegate
    void buttonPressed(JButton* button) override {}
    void buttonClicked(JButton* button) override { onButtonClick(button); }
    virtual void onButtonClick(JButton* button);

    // texts[key] = text (a localisation key); the box is laid out again.
    void setText(int key, const std::string& text);
    // The price text (empty hides the price); the icon goes back to the default.
    void setPrice(const std::string& text);

    const std::map<int, std::string>& getTexts() const { return texts_; }
    const std::string& getPriceText() const { return priceText_; }
    const std::string& getLayoutFile() const { return layoutFile_; }
    JMessageBoxManager* getPool() const { return pool_; }
    void setPool(JMessageBoxManager* manager) { pool_ = manager; }
    JImage& getBackdrop() { return *backdrop_; }
    Widget* getMessageField() const { return messageField_; }
    Label* getMessageLabel() const { return messageLabel_; }
    PriceTag* getPriceTag() const { return priceTag_; }
    JButton* getLeftButton() const { return leftButton_; }
    JButton* getMiddleButton() const { return middleButton_; }
    JButton* getRightButton() const { return rightButton_; }
    JButton* getCloseButton() const { return closeButton_; }
    JButton* getDismissButton() const { return dismissButton_; }

    // Plain members that creators set or read directly.
    int32_t result = ResultNone;
    int32_t buttonMode = 0;
    std::string priceIcon;

protected:
    // Acquires the backdrop picture once; unload gives it back.
    void acquireBackdrop();
    void releaseBackdrop();

    // children found at prepare, through their liveness tokens
    Ref<Widget> messageField_;
    Ref<Label> messageLabel_;
    Ref<PriceTag> priceTag_;
    Ref<Label> leftText_;
    Ref<Label> rightText_;
    Ref<Label> middleText_;
    Ref<JButton> leftButton_;
    Ref<JButton> middleButton_;
    Ref<JButton> rightButton_;
    Ref<JButton> closeButton_;
    Ref<JButton> dismissButton_;
    std::string priceText_;
    std::map<int, std::string> texts_;
    std::unique_ptr<JImage> backdrop_;
    EffectorGroup fades_;
    JMessageBoxManager* pool_ = nullptr;
    std::string layoutFile_;
    bool backdropAcquired_ = false;
};
