#pragma once
// The comparison dialog of cloud saves ("cloud_save_dialog"): the local and the cloud
// progress side by side and the player's choice, handed back to the cloud manager through
// getResult() when the dialog closes.
//
// setRecords chooses one of six layout files by the cloud record's progress (below 0: not
// connected; 0: no cloud save; above 0: a cloud save) and the steam mode. At every prepare
// the layout is loaded again and the children are looked up: "close_button";
// "upload_button" (else "upload_button_gray"); "download_button" (else
// "download_button_gray"); "facebook_button"; the progress labels "current_progress" and
// "cloud_progress" (ICloudSyncProgressLabel) get the local and the cloud counts; a child
// "black" is stretched to cover the screen.
//
// Results: 1 closed (close button or back), 2 upload while the cloud state is known, 3
// download of a cloud save, 4 upload without a known cloud state, 5 download without a cloud
// save, 6 the Facebook button. A click after the dialog began to dismiss changes nothing.
//
// The backdrop ("message_box/semiblack.png" over the whole window, a full-screen picture of
// the class "BkgImage") is put on the current page at z 2000, below the dialog, and fades in
// over 200 ms; dismissing fades it out over 100 ms. Main thread only.
#include <memory>

#include "gui/Dialog.h"
#include "gui/EffectorGroup.h"
#include "gui/JButton.h"

class JImage;

class CloudSaveDialog : public Dialog, public JButtonDelegate {
public:
    static constexpr const char* kName = "cloud_save_dialog";
    static constexpr int kBackdropZ = 2000;

    enum Result { NoResult = 0, Closed = 1, Upload = 2, Download = 3, UploadUnknown = 4, DownloadNoSave = 5, Facebook = 6 };

    struct Record {
        int progress = -1;
        int quests = -1;
        int puzzles = -1;
    };

    CloudSaveDialog();
    ~CloudSaveDialog() override;

    // Stores both records and chooses the layout file for the cloud record and the mode.
    void setRecords(const Record& local, bool steamMode, const Record& cloud);
    // The layout file for a cloud progress and a mode.
    static const char* layoutFor(int cloudProgress, bool steamMode);

    void prepare() override;
    void unload() override;
    void layoutChildren() override;
    void update(double& elapsed) override;
    void dismiss() override;
    void beforeCancel() override;

    void buttonClicked(JButton* button) override;

    int getResult() const { return result_; }
    bool isCloudKnown() const { return cloudKnown_; }
    bool isDirectUpload() const { return directUpload_; }
    const Record& getLocalRecord() const { return local_; }
    const Record& getCloudRecord() const { return cloud_; }
    JImage& backdrop() { return *backdrop_; }

private:
    void releaseBackdrop();

    JButton* uploadButton_ = nullptr;
    JButton* downloadButton_ = nullptr;
    JButton* closeButton_ = nullptr;
    JButton* facebookButton_ = nullptr;
    int result_ = NoResult;
    std::unique_ptr<JImage> backdrop_;
    bool backdropAcquired_ = false;
    EffectorGroup fades_;
    bool cloudKnown_ = false;
    bool directUpload_ = true;
    Record local_;
    Record cloud_;
};
