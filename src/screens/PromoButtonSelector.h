#pragma once
// A button holding several promotion buttons (its direct button children) of which it shows
// one, drawn at random by weight (tag "PromoButtonSelector"). A candidate N weighs its
// property "chance" (default 1), needs its show condition, and stays away until the time in
// "promo_universe_end_time_" + N; a click sets that time to now plus
// "promo_universe_button_timeout_" + N seconds (or "promo_universe_button_timeout" when that
// is 0). That time is whole seconds in 64 bits (Config::setStamp): it does not wrap at
// 2^32 s, and one written as an unsigned 32-bit number reads the same. The button shown last
// is not drawn twice in a row while another one is eligible.
#include <string>
#include <vector>

#include "gui/JButton.h"

class PromoButtonSelector : public JButton, public JButtonDelegate {
public:
    PromoButtonSelector();
    ~PromoButtonSelector() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void buttonClicked(JButton* button) override;

    // Shows one eligible candidate; false (nothing shown) when none is eligible.
    bool chooseButton();

    // The delegate to which clicks on a candidate are passed on.
    void setOuterDelegate(JButtonDelegate* delegate) { outerDelegate_ = delegate; }
    JButtonDelegate* getOuterDelegate() const { return outerDelegate_; }
    JButton* getCurrent() const { return current_.get(); }
    const std::vector<JButton*>& getCandidates() const { return candidates_; }

private:
    JButtonDelegate* outerDelegate_ = nullptr;
    Ref<JButton> current_;
    std::vector<JButton*> candidates_;
    bool collected_ = false;
};
