// The emulated store's purchase question: asked on the device's worker thread, shown as the
// application's yes/no box on the main thread, answered there.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DemoImages.h"
#include "app/Config.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"
#include "desktop/PurchaseQuestionBoard.h"
#include "desktop/WinDevice.h"

namespace {

// The purchase callback fills this from a braced list, so the members must stay in the order
// product, transaction, error, success, thread. success starts at -1, which neither a yes (1) nor
// a no (0) gives.
struct PurchaseBoardAnswer {
    std::string product, transaction, error;
    int success = -1;
    std::thread::id thread;
};

class PurchaseQuestionBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo.app.setConfig(std::unique_ptr<Config>(new Config()));
        demo.app.getDialogManager().setReadyCheck([] { return true; });
        device.setPurchaseQuestionDelay(std::chrono::milliseconds(0));
        // The presenter keeps its own share of the board, so the board lives until both the
        // fixture and the device have let go of it.
        std::shared_ptr<PurchaseQuestionBoard> shared = board;
        device.setPurchaseQuestionPresenter([shared](const std::string& text, const std::string& left,
                                                     const std::string& right, WinBuyInApp* delegate) {
            shared->ask(text, left, right, delegate);
        });
    }
    // Buys on the device and waits until its worker thread has asked.
    void buy(const std::string& product) {
        ASSERT_TRUE(device.buyInApp(product, [this](const std::string& p, const std::string& t, int32_t s,
                                                    const std::string& e) {
            answers.push_back({p, t, e, s, std::this_thread::get_id()});
        }));
        // The question arrives from another thread, so this polls for about a second at most (500
        // times 2 ms) and then wants exactly one question on the board.
        for (int i = 0; i < 500 && board->waiting() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(board->waiting(), 1u);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double e = 50;
            // Pending questions are handed over before the dialog manager's update, so a new box
            // can take part in the same frame.
            board->showPending(demo.app);
            demo.app.getDialogManager().update(e);
            demo.app.getOverlay().update(e);
        }
    }
    // Null both when no dialog is current and when the current one is not a message box.
    JMessageBox* shownBox() { return dynamic_cast<JMessageBox*>(demo.app.getDialogManager().getCurrentDialog()); }

    DemoImages demo;
    WinDevice device;
    std::shared_ptr<PurchaseQuestionBoard> board = std::make_shared<PurchaseQuestionBoard>();
    std::vector<PurchaseBoardAnswer> answers;
};

}  // namespace

TEST_F(PurchaseQuestionBoardTest, TheQuestionIsShownOnTheMainThreadAndItsAnswerBuysThere) {
    for (bool yes : {true, false}) {
        // Both rounds use the same device and list, so the first answer must go before the second
        // round counts its own.
        answers.clear();
        buy("mana200");
        EXPECT_TRUE(answers.empty());
        frames(5);
        JMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTexts().at(JMessageBox::TextMessage), "BUY_THIS_INAPP_EMULATED");
        box->onButtonClick(yes ? box->getLeftButton() : box->getRightButton());
        frames(20);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].product, "mana200");
        EXPECT_EQ(answers[0].success, yes ? 1 : 0);
        EXPECT_EQ(answers[0].thread, std::this_thread::get_id());
    }
}

TEST_F(PurchaseQuestionBoardTest, QuestionsLeftWhenTheBoardGoesAreAnsweredAsCanceled) {
    buy("mana450");
    // Replacing the presenter drops the device's share of the board. Without this step the reset
    // below would release one owner of two, and the board would not go there and answer its
    // question.
    device.setPurchaseQuestionPresenter(PurchaseQuestionPresenter());
    board.reset();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].success, 0);
    EXPECT_EQ(answers[0].error, "User Canceled");
}
