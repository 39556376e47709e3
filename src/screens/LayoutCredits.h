#pragma once
// The credits page ("LayoutCredits"): an endless loop of credits, each a reaction of two
// element pictures followed by a stage that shows the credited names, played one at a time
// in the page's child "stage"; a tap skips the one shown. The credits come from
// "credits/credits.xml" below the resource root:
//
//   <Credits>
//       <Credit create_if="$config.some_key == 1" xml="credits/stage_team.xml"
//               title="CREDITS_TEAM" e1="water" e2="fire">
//           <Name value="CREDITS_NAME_1"/>
//       </Credit>
//   </Credits>
//
// A credit is played only with "xml", "title", "e1", "e2" and at least one "Name", and when
// its "create_if" is empty or true. The credited elements' records come from
// "credits/elements.xml" in the aspect folder.
//
// The page also shows the product id in "product_id" (version, an empty field, title code,
// platform, store and device digest joined by "/"), opens the support page from the button
// "feedback_please" (the configuration value "support_url", "?" and the common query of the
// game-server requests, through the device's allow-listed launcher) and shows "game_banners"
// only while "social_net_show_tessel_universe" reads wholly as a number other than 0.
// Main thread only.
#include <map>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/LogicElementInfo.h"
#include "gui/JButton.h"
#include "gui/Layout.h"
#include "screens/CreditsWidgets.h"

class ElementImagesManager2;

class LayoutCredits : public Layout, public JButtonDelegate {
public:
    LayoutCredits();
    ~LayoutCredits() override;

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    void buttonClicked(JButton* button) override;

    // The credit widgets of a credits file (a path as the device reads it), a reaction and a
    // stage per usable credit; empty when the file is missing or holds none.
    std::vector<Credits::Base*> readCredits(const std::string& file, ElementImagesManager2* manager);
    static std::string makeProductId();

    const std::vector<Credits::Base*>& getCredits() const { return credits_; }
    Credits::Base* getCurrent() const { return current_ < credits_.size() ? credits_[current_] : nullptr; }
    std::size_t getCurrentIndex() const { return current_; }
    const std::string& getProductId() const { return productId_; }
    const std::map<std::string, LogicElementInfo>& getCreditElements() const { return creditElements_; }

protected:
    // Puts the credit into the stage with the stage's size and prepares it.
    void placeCredit(Widget* stage, Credits::Base* credit);

    std::vector<Credits::Base*> credits_;  // owned
    std::size_t current_ = 0;
    std::map<std::string, LogicElementInfo> creditElements_;
    Game::ElementTable creditRecords_;  // a record per credited element
    JButton* feedbackButton_ = nullptr;
    std::string productId_;
};
