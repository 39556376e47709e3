// The bank page ("ShopMoney", the demo's own layout in every window shape) and a product that is
// not consumable: unlimited mana bought through its card (Buy, the card's question answered Yes,
// the store's answer, the delivery) turns every card of the page to owned at once, without
// leaving the page; a second press of the card's Buy, as a page that had not caught up would
// let the player make, and the plain buy question ask nothing and never reach the store, and
// the record file holds the one purchase.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OffersWorld.h"
#include "core/CommandHandler.h"
#include "gui/JButton.h"
#include "gui/JMessageBox.h"
#include "gui/Layout.h"
#include "shop/InAppWidget.h"

namespace {

class BankOwnedProductTest : public offerstest::OffersWorldTest {
protected:
    void SetUp() override {
        OffersWorldTest::SetUp();
        CommandHandler::registerHandler("", &app);
        app.getConfig()->setString("auto_offers_enabled", "0");
        app.getConfig()->setString("auto_offers_minPrior_enabled", "0");
        app.getConfig()->setString("disable_starter_kit_inapp", "1");
    }
    void TearDown() override {
        CommandHandler::unregister("", &app);
        OffersWorldTest::TearDown();
    }
    // The page of the window shape, freshly made, with a purchase manager of its own.
    Layout* openBank(const std::string& shape) {
        clearXmlDocumentCache();
        app.setAspectFolder(shape);
        app.loadLayouts("layouts.xml");
        makeManager();
        app.getChangeWidgetController().switchImmediately("ShopMoney");
        return app.getCurrentLayoutName() == "ShopMoney" ? app.getCurrentLayout() : nullptr;
    }
    // Every card of the page that can show its product owned (it has a bought button).
    static void ownableCards(Widget* root, std::vector<InAppWidget*>& out) {
        for (Widget* child : root->children()) {
            auto* card = dynamic_cast<InAppWidget*>(child);
            if (card && card->findChild("bought_btn", true)) out.push_back(card);
            ownableCards(child, out);
        }
    }
    static bool seenHere(Widget* card, const char* name) {
        Widget* widget = card->findChild(name, true);
        return widget && widget->isVisible();
    }
    // The messages of the boxes the application queued, taken out of its queue; a question
    // (a box with two answers) is answered by its left button when `yes` is set.
    std::vector<std::string> answerQueued(bool yes) {
        std::vector<std::string> messages;
        frames(3);
        for (int i = 0; i < 40; ++i) {
            auto* box = dynamic_cast<JMessageBox*>(shown());
            if (!box) {
                if (app.getDialogManager().waitingCount() == 0) break;
                frames(1);
                continue;
            }
            const auto text = box->getTexts().find(JMessageBox::TextMessage);
            messages.push_back(text == box->getTexts().end() ? std::string() : text->second);
            const auto right = box->getTexts().find(JMessageBox::TextRight);
            const bool question = right != box->getTexts().end() && !right->second.empty();
            JButton* button = question ? (yes ? box->getLeftButton() : box->getRightButton()) : box->getMiddleButton();
            if (!button) button = box->getLeftButton() ? box->getLeftButton() : box->getCloseButton();
            if (!button) {
                ADD_FAILURE() << "no button answers " << messages.back();
                break;
            }
            box->buttonClicked(button);
            // until the box has gone and its delegate has heard the answer
            DialogManager& queue = app.getDialogManager();
            for (int j = 0; j < 40 && (shown() == box || queue.getPrevious() || queue.getState() != DialogManager::Waiting);
                 ++j)
                frames(1);
        }
        return messages;
    }
    void pressBuy(Layout* page, const std::string& card) {
        Widget* entry = page->findChild(card, true);
        ASSERT_NE(entry, nullptr) << card;
        auto* buy = dynamic_cast<JButton*>(entry->findChild("buy_btn", true));
        ASSERT_NE(buy, nullptr) << card;
        buy->click();
    }
    int recordsOf(const std::string& product) const {
        std::ifstream in(dir.path() + "/purchases.xml");
        std::stringstream text;
        text << in.rdbuf();
        const std::string wanted = "name=\"" + product + "\"";
        int count = 0;
        for (std::size_t at = text.str().find(wanted); at != std::string::npos; at = text.str().find(wanted, at + 1))
            ++count;
        return count;
    }
};

}  // namespace

TEST_F(BankOwnedProductTest, UnlimitedManaBoughtTurnsEveryCardToOwnedAndIsNeverBoughtAgain) {
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(shape);
        std::remove((dir.path() + "/purchases.xml").c_str());
        app.getConfig()->setBool("mana_unlimited_purchased", false);
        store_.asked.clear();
        Layout* page = openBank(shape);
        ASSERT_NE(page, nullptr);
        std::vector<InAppWidget*> cards;
        ownableCards(page, cards);
        ASSERT_GE(cards.size(), 7u) << "the packs of mana and unlimited mana";
        for (InAppWidget* card : cards) EXPECT_TRUE(seenHere(card, "buy_btn")) << card->getName();

        pressBuy(page, "inapp7");
        EXPECT_EQ(answerQueued(true), std::vector<std::string>{"SHOP_BUY_PRODUCT_Q"});
        EXPECT_EQ(store_.asked, std::vector<std::string>{"mana_unlimited"});
        // the purchase is delivered at the next frames: the reward box, then the page
        for (int i = 0; i < 3; ++i) ShopModule::of(app).updateAfterTimers(app);
        EXPECT_EQ(answerQueued(false).size(), 1u) << "the reward box, closed";
        ASSERT_TRUE(app.getConfig()->getBool("mana_unlimited_purchased"));
        ASSERT_EQ(app.getCurrentLayout(), page) << "the page is the one the player bought on";
        for (InAppWidget* card : cards) {
            EXPECT_FALSE(seenHere(card, "buy_btn")) << card->getName() << " still offers Buy";
            EXPECT_TRUE(seenHere(card, "bought_btn")) << card->getName() << " does not show owned";
        }

        // Buy again on the card: no question, the store is never asked, the player is told
        pressBuy(page, "inapp7");
        EXPECT_EQ(answerQueued(true), std::vector<std::string>{"SHOP_ALREADY_BOUGHT"});
        // the plain question (the one the bank's starter kit asks) is not asked about it either
        app.handleCommand("buy_energy2", {"mana_unlimited"});
        EXPECT_EQ(answerQueued(true), std::vector<std::string>{"SHOP_ALREADY_BOUGHT"});
        // what a question still open would send on Yes
        app.handleCommand("buy_energy", {"inapp7"});
        answerQueued(true);
        for (int i = 0; i < 3; ++i) ShopModule::of(app).updateAfterTimers(app);
        EXPECT_EQ(store_.asked, std::vector<std::string>{"mana_unlimited"});
        EXPECT_EQ(recordsOf("mana_unlimited"), 1);
    }
}
