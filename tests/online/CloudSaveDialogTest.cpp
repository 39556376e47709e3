// The cloud comparison dialog (its layouts and results, shown through the application's dialog
// queue and tapped through its input) and the cloud buttons' badge.
#include "online/CloudSaveDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenWorld.h"
#include "gui/LayoutManager.h"
#include "online/CloudSyncControl.h"

namespace {

// Hears the dialog's closing and keeps its result.
class CloudDialogDelegate : public DialogDelegate {
public:
    // Adds one entry to each list per closing, so equal indexes belong to the same dialog. A
    // dialog of another type is recorded as -1.
    void dialogClosed(Dialog* dialog, int tag) override {
        auto* cloud = dynamic_cast<CloudSaveDialog*>(dialog);
        results.push_back(cloud ? cloud->getResult() : -1);
        tags.push_back(tag);
    }
    std::vector<int> results;
    std::vector<int> tags;
};

// Puts one dialog and its delegate into the test world. Both live for the whole test, so a test
// can show the same dialog several times, and the recorded results pile up until the test clears
// them.
class CloudSaveDialogWorld : public screentest::ScreenWorld {
protected:
    void SetUp() override {
        setUpWorld({{"Options", {"Layout", "<Layout><Widget name='body' width='10' height='10'/></Layout>"}}});
        // upload and download in both forms, so each layout shows what it offers
        const std::string buttons =
            "<Button name='close_button' x='650' y='0' width='40' height='40'/>"
            "<Button name='facebook_button' x='40' y='290' width='600' height='56'/>";
        // Only the button names differ between the layouts. A grey name replaces the plain one, so
        // looking up the wrong form finds nothing, which lets a test tell which layout was loaded.
        const struct {
            const char* stem;
            const char* up;
            const char* down;
        } layouts[] = {{"no_facebook", "upload_button_gray", "download_button_gray"},
                       {"no_steam_connect", "upload_button_gray", "download_button_gray"},
                       {"no_server", "upload_button_gray", "download_button_gray"},
                       {"no_server_steam", "upload_button", "download_button_gray"},
                       {"server", "upload_button", "download_button"},
                       {"server_steam", "upload_button", "download_button"}};
        // The files must exist before a dialog is shown, because the dialog picks one of these six
        // by name from its records.
        for (const auto& l : layouts)
            dir.write(std::string("aspect/test/message_box/message_box_cloud_sync_") + l.stem + ".xml",
                      "<Dialog x='300' y='150' width='700' height='440'>" + buttons + "<Button name='" + l.up +
                          "' x='40' y='360' width='300' height='56'/><Button name='" + l.down +
                          "' x='360' y='360' width='300' height='56'/>"
                          "<RectWidget name='black' width='10' height='10'/></Dialog>");
        show("Options");
    }

    // Shows the dialog for a cloud progress and waits until it takes input.
    void present(int cloudProgress, bool steam = false) {
        CloudSaveDialog::Record local, cloud;
        local.progress = 7;
        cloud.progress = cloudProgress;
        dialog.setRecords(local, steam, cloud);
        // The 4 is an arbitrary tag that the delegate gets back on closing;
        // ButtonsGiveTheirResults checks for it.
        app.getDialogManager().enqueue(&dialog, &app, &delegate, 4);
        // Waits until the dialog is the current one and has stopped animating. The limit of 20
        // frames of 50 ms, one second in all, keeps a dialog that never appears from hanging the
        // test.
        for (int i = 0; i < 20 && (app.getDialogManager().getCurrentDialog() != &dialog || dialog.isAnimating()); ++i)
            frame(50);
        frames(3);
    }
    // Taps a child of the dialog and lets it leave.
    void press(const std::string& name, bool settle = true) {
        // A missing button fails the test but returns only from this helper, so the caller carries
        // on with its next line.
        Widget* button = dialog.findChild(name, true);
        ASSERT_NE(button, nullptr) << name;
        tap(button);
        // Ten frames of 50 ms give the dialog half a second to close and report. Without settling,
        // the caller can act while it is still leaving.
        if (settle)
            for (int i = 0; i < 10; ++i) frame(50);
    }

    CloudSaveDialog dialog;
    CloudDialogDelegate delegate;
};

}  // namespace

TEST(CloudSaveDialog, TheCloudProgressChoosesTheLayout) {
    // Progress falls into three groups: -1 means the cloud state is unknown, 0 is known but still
    // allows a direct upload, and anything above 0 is known and does not. The Steam flag changes
    // only the file, as the pairs -1 and 0 show.
    const struct {
        int progress;
        bool steam;
        const char* file;
        bool known, direct;
    } cases[] = {
        {-1, false, "message_box/message_box_cloud_sync_no_facebook.xml", false, true},
        {-1, true, "message_box/message_box_cloud_sync_no_steam_connect.xml", false, true},
        {0, false, "message_box/message_box_cloud_sync_no_server.xml", true, true},
        {0, true, "message_box/message_box_cloud_sync_no_server_steam.xml", true, true},
        {1, false, "message_box/message_box_cloud_sync_server.xml", true, false},
        {40, true, "message_box/message_box_cloud_sync_server_steam.xml", true, false},
    };
    for (const auto& c : cases) {
        CloudSaveDialog dialog;
        CloudSaveDialog::Record local, cloud;
        cloud.progress = c.progress;
        dialog.setRecords(local, c.steam, cloud);
        EXPECT_EQ(dialog.getXmlFile(), c.file) << c.progress << " " << c.steam;
        EXPECT_EQ(dialog.isCloudKnown(), c.known) << c.progress;
        EXPECT_EQ(dialog.isDirectUpload(), c.direct) << c.progress;
    }
}

// Each button's result for each cloud state; grey buttons report like the others.
TEST_F(CloudSaveDialogWorld, ButtonsGiveTheirResults) {
    // The same button can give different results: the grey upload reports Upload at progress 0 but
    // UploadUnknown at -1, while the grey download reports DownloadNoSave for both.
    const struct {
        int progress;
        bool steam;
        const char* button;
        int result;
    } cases[] = {
        {0, false, "upload_button_gray", CloudSaveDialog::Upload},
        {0, false, "download_button_gray", CloudSaveDialog::DownloadNoSave},
        {0, true, "upload_button", CloudSaveDialog::Upload},
        {5, false, "upload_button", CloudSaveDialog::Upload},
        {5, false, "download_button", CloudSaveDialog::Download},
        {-1, false, "upload_button_gray", CloudSaveDialog::UploadUnknown},
        {-1, false, "download_button_gray", CloudSaveDialog::DownloadNoSave},
        {-1, false, "facebook_button", CloudSaveDialog::Facebook},
        {5, false, "close_button", CloudSaveDialog::Closed},
    };
    for (const auto& c : cases) {
        // The delegate is shared by all cases, so the previous result has to go before the dialog
        // is shown again.
        delegate.results.clear();
        present(c.progress, c.steam);
        press(c.button);
        // Comparing the whole list also proves that the dialog closed exactly once; a second
        // report would make it longer.
        EXPECT_EQ(delegate.results, std::vector<int>{c.result}) << c.progress << " " << c.button;
        EXPECT_EQ(delegate.tags, std::vector<int>(delegate.results.size(), 4));
        delegate.tags.clear();
    }
}

TEST_F(CloudSaveDialogWorld, AClickAfterTheDismissBeganChangesNothing) {
    present(5);
    // Not settling leaves the dialog in the middle of its dismissal, so the next two clicks arrive
    // before it has gone.
    press("upload_button", false);
    press("download_button", false);
    // Calls the handler directly, past the tap input, so the dialog itself has to ignore the late
    // click.
    dialog.buttonClicked(dynamic_cast<JButton*>(dialog.findChild("close_button", true)));
    for (int i = 0; i < 10; ++i) frame(50);
    // The first click decides: one entry, and neither Download nor Closed has replaced or joined
    // it.
    EXPECT_EQ(delegate.results, std::vector<int>{CloudSaveDialog::Upload});
}

TEST_F(CloudSaveDialogWorld, BackClosesAndTheCoverSpansTheScreen) {
    present(5);
    Widget* black = dialog.findChild("black", true);
    ASSERT_NE(black, nullptr);
    // The layout puts the dialog at 300, 150, and the cover is expected at minus twice that, with
    // twice the 1366 by 768 screen as its size. Counted from the dialog's corner, it runs from
    // -300 to 2432 across and from -150 to 1386 down, past every screen edge.
    EXPECT_FLOAT_EQ(black->getFrame().x, -600.0f);
    EXPECT_FLOAT_EQ(black->getFrame().y, -300.0f);
    EXPECT_FLOAT_EQ(black->getFrame().width, 2 * 1366.0f);
    EXPECT_FLOAT_EQ(black->getFrame().height, 2 * 768.0f);
    // the backdrop lies on the page, just under the dialogs
    EXPECT_EQ(dialog.backdrop().getParent(), page());
    app.back();
    for (int i = 0; i < 10; ++i) frame(50);
    EXPECT_EQ(delegate.results, std::vector<int>{CloudSaveDialog::Closed});
    // Closing must also take the backdrop off the page, or it would stay behind without its
    // dialog.
    EXPECT_EQ(dialog.backdrop().getParent(), nullptr);
    // shown again, it is built afresh from its layout
    present(0);
    // Progress 5 loaded a layout with plain buttons and 0 loads one with grey ones. Finding the
    // grey upload and no plain download shows that the children of the first showing are gone.
    EXPECT_NE(dialog.findChild("upload_button_gray", true), nullptr);
    EXPECT_EQ(dialog.findChild("download_button", true), nullptr);
}

TEST(CloudSyncControl, TheBadgeNeedsTheSettingAndTheTitlesProgress) {
    // Each title has its own threshold, tested on both sides: 6 for TesselHalvern, 5 for
    // TesselZorvan and 3 for TesselMirrak, while an unlisted title needs none. The setting comes
    // first: with it off, even 60 shows no badge.
    const struct {
        bool blink;
        const char* game;
        unsigned opened;
        bool shown;
    } cases[] = {
        {true, "TesselHalvern", 5, false}, {true, "TesselHalvern", 6, true}, {false, "TesselHalvern", 60, false},
        {true, "TesselZorvan", 4, false},  {true, "TesselZorvan", 5, true},  {true, "TesselMirrak", 3, true},
        {true, "TesselMirrak", 2, false},  {true, "Other", 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CloudSyncControl::badgeWanted(c.blink, c.game, c.opened), c.shown) << c.game << " " << c.opened;
}

// A press on a cloud button of a page hides the badge and stores the setting off, even on a
// page that hands every button to itself.
TEST_F(CloudSaveDialogWorld, APressHidesTheBadgeForGood) {
    dir.write("aspect/test/Cloud.xml",
              "<Layout><CloudSyncControl name='cloud_sync' x='100' y='100' width='340' height='60'>"
              "<Button name='cloud' width='160' height='60'/><Button name='cloud_steam' x='180' width='160' "
              "height='60'/><Image name='badge' x='140' width='28' height='28'/></CloudSyncControl></Layout>");
    app.getLayoutManager()->addLayoutInfo("Layout", "Cloud", "Cloud.xml");
    // Stored before the page is shown, so the control starts with the badge setting on.
    config().setString("social_net_cloud_blink", "1");
    show("Cloud");
    auto* control = dynamic_cast<CloudSyncControl*>(find("cloud_sync"));
    ASSERT_NE(control, nullptr);
    page()->setButtonDelegate(nullptr, true);
    // Forces the badge on, whatever the control decided for itself, so that finding it hidden
    // later can only come from the press.
    find("badge")->setVisible(true);
    tap("cloud_steam");
    EXPECT_FALSE(visible("badge"));
    EXPECT_EQ(config().getString("social_net_cloud_blink"), "0");
    // Makes the control decide again after the press; the badge has to stay hidden now that the
    // stored setting is 0.
    control->updateBadge();
    EXPECT_FALSE(visible("badge"));
}
