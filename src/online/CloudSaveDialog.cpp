/*
 * Lets the player choose between the local and the cloud saves in a dialog laid over a darkened
 * page. setRecords has to come before prepare, because it picks the layout file and stores the
 * counts that prepare loads and shows. A click is turned into a result before the dialog dismisses
 * itself, so the result is ready when the closing is handled. The backdrop belongs to the dialog
 * but hangs on the current page, so unload and the destructor both take it off again. Calls into
 * the base class can end the dialog, hence the Watch tests before members are used afterwards.
 */
#include "online/CloudSaveDialog.h"

#include <utility>

#include "core/FactoryObject.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "gui/EffectorWidgetAlpha.h"
#include "gui/GuiServices.h"
#include "gui/JImage.h"
#include "gui/Layout.h"
#include "online/CloudSyncProgressLabel.h"

namespace {

const char* const kCloudDialogBackdropImage = "message_box/semiblack.png";
const char* const kCloudDialogBackdropClass = "BkgImage";

// A child of the right name that is not a JButton counts as missing, so the fallback is tried for
// it too. The result may be null, since not every layout has every button.
JButton* cloudDialogButton(Widget& root, const char* name, const char* fallback) {
    auto* button = dynamic_cast<JButton*>(root.findChild(name, true));
    if (!button && fallback) button = dynamic_cast<JButton*>(root.findChild(fallback, true));
    return button;
}

ofRectangle cloudDialogWindow() {
    const ScreenScale& screen = ScreenScale::instance();
    return screen.toLogicalRect(
        ofRectangle(0, 0, static_cast<float>(screen.usableWidth), static_cast<float>(screen.usableHeight)));
}

}  // namespace

// When the factory yields no picture of the class, a plain JImage takes its place, so backdrop_ is
// never null and the other methods use it without a test.
CloudSaveDialog::CloudSaveDialog() : Dialog(kName) {
    backdrop_.reset(im::FactoryObject::create<JImage>(kCloudDialogBackdropClass));
    if (!backdrop_) backdrop_.reset(new JImage());
}

// The page must not keep a pointer to the backdrop, which dies with this object, and the fades
// made for it are dropped while it still exists.
CloudSaveDialog::~CloudSaveDialog() {
    releaseBackdrop();
    backdrop_->detachFromParent();
    fades_.clear();
}

const char* CloudSaveDialog::layoutFor(int cloudProgress, bool steamMode) {
    if (cloudProgress < 0)
        return steamMode ? "message_box/message_box_cloud_sync_no_steam_connect.xml"
                         : "message_box/message_box_cloud_sync_no_facebook.xml";
    if (cloudProgress == 0)
        return steamMode ? "message_box/message_box_cloud_sync_no_server_steam.xml"
                         : "message_box/message_box_cloud_sync_no_server.xml";
    return steamMode ? "message_box/message_box_cloud_sync_server_steam.xml"
                     : "message_box/message_box_cloud_sync_server.xml";
}

// The two flags decide what the upload and download buttons mean later. Progress -1 gives unknown
// and direct, so clicks yield UploadUnknown or DownloadNoSave; 0 gives known and direct, so Upload
// or DownloadNoSave; 7 gives known and not direct, so Upload or Download.
void CloudSaveDialog::setRecords(const Record& local, bool steamMode, const Record& cloud) {
    local_ = local;
    cloud_ = cloud;
    cloudKnown_ = cloud.progress >= 0;
    directUpload_ = cloud.progress <= 0;
    setXmlFile(layoutFor(cloud.progress, steamMode));
}

// backdropAcquired_ pairs each successful getImage with one releaseImage, so running this in
// unload and again in the destructor releases the picture once.
void CloudSaveDialog::releaseBackdrop() {
    if (backdropAcquired_) {
        if (ImageManager* images = GuiServices::get().imageManager()) images->releaseImage(kCloudDialogBackdropImage);
        backdropAcquired_ = false;
    }
    backdrop_->clearImage();
}

void CloudSaveDialog::prepare() {
    uploadButton_ = downloadButton_ = closeButton_ = facebookButton_ = nullptr;
    // the layout is loaded again at every showing (the children went with the last unload)
    const std::string file = getXmlFile();
    // file is a copy, so emptying the name here does not lose it.
    setXmlFile(std::string());
    setXmlFile(file);
    const Watch self = watch();
    Dialog::prepare();
    if (!self) return;
    // The choice of an earlier showing must not be read as the answer to this one.
    result_ = NoResult;
    closeButton_ = cloudDialogButton(*this, "close_button", nullptr);
    uploadButton_ = cloudDialogButton(*this, "upload_button", "upload_button_gray");
    downloadButton_ = cloudDialogButton(*this, "download_button", "download_button_gray");
    facebookButton_ = cloudDialogButton(*this, "facebook_button", nullptr);
    for (JButton* button : {closeButton_, uploadButton_, downloadButton_, facebookButton_})
        if (button) button->setDelegate(this);
    if (auto* label = dynamic_cast<ICloudSyncProgressLabel*>(findChild("current_progress", true)))
        label->setProgress(std::make_pair(local_.progress, local_.quests));
    if (auto* label = dynamic_cast<ICloudSyncProgressLabel*>(findChild("cloud_progress", true)))
        label->setProgress(std::make_pair(cloud_.progress, cloud_.quests));
    setVisible(true);
    setLayoutDirty(true);

    // the backdrop
    if (!backdropAcquired_) {
        ImageManager* images = GuiServices::get().imageManager();
        ScalingImage* picture = images ? images->getImage(kCloudDialogBackdropImage) : nullptr;
        // A picture that could not be had leaves the flag off, so nothing is released for it and
        // the next prepare asks again.
        backdropAcquired_ = picture != nullptr;
        backdrop_->setImage(picture);
    }
    backdrop_->setFrame(cloudDialogWindow());
    fades_.add(new EffectorWidgetAlpha(backdrop_.get(), 0.0f, 0.2f, 0.0f, 1.0f), true);
    // the fade's start is applied before the first drawing, so the screen does not flash dark
    double none = 0;
    fades_.update(none);
    if (Layout* page = GuiServices::get().currentLayout()) {
        // The backdrop may still hang on a page from an earlier showing, so it is detached before
        // it is added to the current one.
        backdrop_->detachFromParent();
        page->addChild(backdrop_.get(), kBackdropZ, true);
    }
}

void CloudSaveDialog::unload() {
    // The buttons are children that go with the layout, so their delegates and the pointers to
    // them are cleared before the base class unloads.
    for (JButton* button : {closeButton_, uploadButton_, downloadButton_, facebookButton_})
        if (button) button->setDelegate(nullptr);
    uploadButton_ = downloadButton_ = closeButton_ = facebookButton_ = nullptr;
    releaseBackdrop();
    // the backdrop is a member: its parent only lets it go
    backdrop_->detachFromParent();
    const Watch self = watch();
    Dialog::unload();
    if (!self) return;
    removeAllChildren();
}

void CloudSaveDialog::layoutChildren() {
    Widget::layoutChildren();
    for (JButton* button : {closeButton_, uploadButton_, downloadButton_})
        if (button) button->setVisible(true);
    if (Widget* black = findChild("black", true)) {
        const ofRectangle window = cloudDialogWindow();
        const ofPoint at = getPosition();
        // Twice the window's size, shifted back by twice the dialog's position, covers the window
        // wherever the dialog stands in it. With a 1000 by 800 window and the dialog at (300,
        // 200), a direct child starts at (-600, -400), which is (-300, -200) in the window, and
        // reaches to (1700, 1400).
        black->setFrame(ofRectangle(-2 * at.x, -2 * at.y, 2 * window.width, 2 * window.height));
    }
}

void CloudSaveDialog::update(double& elapsed) {
    const Watch self = watch();
    // update takes its time by reference, so the backdrop and the fades get copies and cannot
    // change the time the dialog or the caller sees.
    double backdropTime = elapsed;
    backdrop_->update(backdropTime);
    if (!self) return;
    Dialog::update(elapsed);
    if (!self) return;
    double fadeTime = elapsed;
    fades_.update(fadeTime);
}

void CloudSaveDialog::dismiss() {
    // A second call would otherwise start another fade-out from full darkness.
    if (dismissing_) return;
    const Watch self = watch();
    Dialog::dismiss();
    if (self) fades_.add(new EffectorWidgetAlpha(backdrop_.get(), 0.0f, 0.1f, 1.0f, 0.0f), true);
}

void CloudSaveDialog::beforeCancel() { result_ = Closed; }

void CloudSaveDialog::buttonClicked(JButton* button) {
    // The null test matters: a null button would equal the first member the layout left null and
    // be taken for that choice.
    if (dismissing_ || !button) return;
    if (button == closeButton_) {
        result_ = Closed;
    } else if (button == uploadButton_) {
        result_ = cloudKnown_ ? Upload : UploadUnknown;
    } else if (button == downloadButton_) {
        result_ = directUpload_ ? DownloadNoSave : Download;
    } else if (button == facebookButton_) {
        result_ = Facebook;
    } else {
        // An unknown button leaves no choice behind and keeps the dialog open.
        result_ = NoResult;
        return;
    }
    dismiss();
}
