#pragma once
// "BonusList": the free bonuses of the money shop. Every bonus the settings offer
// ("shop_bonus_<number>", in the order of the numbers) fills one slot of the container: the
// slots are the descendants "free0", "free1", ... with a bonus-pack picture "box", the button
// text "price", the description "desc", the button "btn" and the icon "free_icon" (a "custom"
// bonus also shows its handler's icon box in the "img_abox" images inside "small" and "big").
// Unused slots are hidden; "stub_image" shows when nothing is offered (the event
// "bonusscrolllist_empty" is then posted), the show button only when something is.
//
// XML attributes: "container" (the name of the widget holding the slots, searched from the
// list's parent; empty: the list itself) and "show_btn" (a button that scrolls the container
// to "free0"). Properties "ICON_<name>" name the icon pictures; a missing one falls back to
// "shop_money/sign_viewads.png", an icon box to "shop_money/energy_slot_free.png".
//
// A press starts the bonus: "custom" through its handler; "checked" marks it started, opens
// its "uri" and lets the bonus checker watch it (a "facebook", "twitter" or "googleplus" uri
// first needs that network connected: the list connects it and goes on when the connection
// succeeds, or offers to try again when it fails); "timed" and one-time gifts are completed
// and granted at once (a "server" one without a reward here).
//
// Main thread; connection events that arrive on another thread are handed to it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class JsonDocument;

class BonusScrollList : public Widget, public JButtonDelegate, public DialogDelegate, public EventListener {
public:
    static constexpr const char* kIconFallback = "shop_money/sign_viewads.png";
    static constexpr const char* kIconBoxFallback = "shop_money/energy_slot_free.png";

    BonusScrollList();
    ~BonusScrollList() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;

    void buttonClicked(JButton* button) override;
    void dialogShown(Dialog*, int) override {}
    void dialogClosed(Dialog* dialog, int value) override;
    bool onEvent(Event* event) override;

    void rebuild();
    // Starts the bonus mapped to the button.
    void activateBonus(JButton* button);

    // The keys of the bonuses listed, in slot order of the documents.
    std::vector<std::string> listedKeys() const;
    bool isConnecting() const { return connecting_; }
    Widget* getContainer() const { return container_; }
    // The cache keys of the pictures held.
    std::vector<std::string> heldImages() const;

private:
    void clearSlots();
    void showIcon(Widget* slot, const std::string& name);
    void showIconBox(Widget* slot, const std::string& path);
    // The picture held under the cache key (acquired once while listed), or null.
    class ScalingImage* holdImage(const std::string& cacheKey, const std::string& name, bool rawPath,
                                  const std::string& fallback);
    Widget* searchFromParent(const std::string& name);
    void connectionEvent(const std::string& name, const std::string& network);

    struct Held {
        std::string name;  // the name it was acquired with
        bool rawPath = false;
        class ScalingImage* image = nullptr;
    };

    std::string containerName_;
    std::string showButtonName_;
    Widget* container_ = nullptr;
    bool connecting_ = false;
    std::vector<std::unique_ptr<JsonDocument>> bonuses_;
    std::map<const JsonDocument*, std::string> keys_;
    std::map<const JButton*, JsonDocument*> buttons_;
    std::map<std::string, Held> images_;
    std::map<const Dialog*, std::string> errorBoxes_;  // connection-error boxes and their network
};
