#pragma once
// A quote and its author shown after a reaction (tag "Quote"). The result page hands it the
// reaction ({"sources": [...], "game": "..."}); the widget picks a quote kept for the pair of
// source elements (either order, plain or prefixed by the game name) or a general one,
// fits it into its children "quote_text" and "quote_author", centres them in
// "quote_container" (when present) and fades them in with a slow sideways sway.
#include <cstddef>
#include <string>
#include <vector>

#include "gui/EffectorGroup.h"
#include "gui/Widget.h"
#include "utils/Quotes.h"
#include "utils/json/JsonValue.h"

class Label;

class QuoteWidget : public Widget {
public:
    // Quotes longer than this many bytes are cut (on a character boundary) and end in "...".
    static constexpr std::size_t kMaxQuoteBytes = 1020;

    QuoteWidget();
    ~QuoteWidget() override;

    // Builds the categories from the reaction and shows a quote; fallbacks are drawn from
    // when no category has one.
    void setSources(const JsonValue& reaction, const std::vector<std::string>& fallbacks);
    void update(double& elapsed) override;

    const std::vector<std::string>& getCategories() const { return categories_; }
    const QuoteRecord& getQuote() const { return quote_; }
    EffectorGroup& getEffects() { return effects_; }

    // The text cut to at most maxBytes bytes without splitting a UTF-8 character, followed
    // by "..."; texts within the limit come back unchanged.
    static std::string cutText(const std::string& text, std::size_t maxBytes);

protected:
    // The quote tables of the running application (an empty table without one).
    virtual const QuoteTable& quoteTable() const;
    virtual void chooseQuote();
    virtual void fitText();
    virtual void measure();
    virtual void placeAndAnimate();
    void addLabelEffects(Label* label, float delayMs, float durationMs);

    std::vector<std::string> categories_;
    std::vector<std::string> fallbackCategories_;
    QuoteRecord quote_;
    Label* textLabel_ = nullptr;
    Label* authorLabel_ = nullptr;
    float textWidth_ = 0;
    float authorWidth_ = 0;
    float totalHeight_ = 0;
    EffectorGroup effects_;
};
