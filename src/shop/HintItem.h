#pragma once
// "HintItem": one kind of hint on the play page's toolbar. It shows how many hints of its
// commodity (attribute "commodity") the player has ("remain"), offers to use one ("use") or,
// with none left, to buy some ("use_d", "buy"), and while the hint recharges by itself the time
// left ("timer") and the recharge progress ("bar"). The description key (attribute "desc") is
// shown in "desc"; the caption "text" under the amount, a text key in the layout, is shown in
// the amount's form (pluralLocalizedString: "hint" for 1, "hints" for the rest). It can also
// offer a hint for watching an advertisement: the child "hint_for_ad_" followed by the item's
// name holds the "ad_button".
//
// The item announces the player's choice on the bus and uses or buys nothing itself:
//   "event_artifact_use_hint"       sender the item, the commodity name       "use"
//   "event_artifact_need_buy_hint"  sender the item, the item                 "buy", "use_d"
//   "event_ad_hint_clicked"         "hint" followed by the item's name        "ad_button"
// The advertisement question "EVENT_AD_PRESENCE_REQUEST" and its answer
// "EVENT_AD_PRESENCE_RESPONSE" carry an AdPresence record (the item's name and the flag); an
// answer of another kind or for another item is ignored.
//
// Every commodity change ("commodity_cgf_changed", "event_inapp_config_change") refreshes the
// item, and so does every frame while the hint recharges. Main thread.
#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class Commodity;

class HintItem : public Widget, public JButtonDelegate, public DialogDelegate, public EventListener {
public:
    HintItem();
    ~HintItem() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    void buttonClicked(JButton* button) override;
    bool onEvent(Event* event) override;

    void refresh();
    // Asks whether an advertisement may grant this hint now; the answer comes during the post.
    bool checkAdHint();

    const std::string& getCommodityName() const { return commodityName_; }
    Commodity* getCommodity() const { return commodity_; }
    bool isAdAvailable() const { return adAvailable_; }

private:
    std::string commodityName_;
    Commodity* commodity_ = nullptr;  // not owned: the registry's
    std::string description_;
    std::string captionKey_;  // the text key of the caption "text", shown in the amount's form
    bool adAvailable_ = false;
};
