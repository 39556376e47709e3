/*
 * Turns the sources of a reaction into lookup keys, draws a quote for them and lays it out in two
 * labels. setSources starts the whole chain: chooseQuote finds the labels and the record, fitText
 * measures them in one or two fonts, and placeAndAnimate turns the sizes that measure left in the
 * members into final frames. The later steps use the label pointers without a check, so they may
 * run only after chooseQuote has found both labels. From then on update moves the fade and the
 * sway.
 */
#include "playfield/QuoteWidget.h"

#include <algorithm>

#include "app/Application.h"
#include "gui/Effector.h"
#include "gui/EffectorWidgetAlpha.h"
#include "effects/EffectorWidgetMoveSin.h"
#include "gui/Label.h"

namespace {

struct LabelTiming {
    float delayMs;
    float durationMs;
};
// The two fades overlap: the text runs from 500 to 1000 ms, the author from 600 to 1100 ms.
const LabelTiming kTextTiming{500.0f, 500.0f};
const LabelTiming kAuthorTiming{600.0f, 500.0f};
const ofPoint kSwayAmplitude(-15.0f, 0.0f, 0.0f);
const ofPoint kSwayFrequency(0.15f, 0.0f, 0.0f);

}  // namespace

const QuoteTable& QuoteWidget::quoteTable() const {
    // Static because a reference is returned, which has to outlive the call.
    static const QuoteTable empty;
    Application* app = Application::instance();
    return app ? app->getQuotes() : empty;
}

QuoteWidget::QuoteWidget() = default;

QuoteWidget::~QuoteWidget() { effects_.clear(); }

// The result may be three bytes longer than maxBytes, as the dots come on top. With a limit of 4,
// "abc" plus a two-byte character has 5 bytes: byte 4 is a continuation byte, byte 3 starts the
// character, so "abc..." comes back.
std::string QuoteWidget::cutText(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // Back off from the limit to the start of the character that crosses it, so the kept
    // bytes end on a whole character.
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
    return text.substr(0, cut) + "...";
}

void QuoteWidget::setSources(const JsonValue& reaction, const std::vector<std::string>& fallbacks) {
    categories_.clear();
    std::vector<std::string> names;
    const JsonValue sources = reaction.getMember("sources");
    if (sources.getType() == JSON_ARRAY) {
        for (JsonValue v = sources.firstChild(); !v.isAbsent(); v = v.nextSibling())
            names.push_back(v.asString());
    }
    std::string forward, backward;
    for (const std::string& name : names) forward += name;
    for (auto it = names.rbegin(); it != names.rend(); ++it) backward += *it;
    const std::string prefix = reaction.getMember("game").asString() + "_";
    // The order is the priority. Sources "a" and "b" in game "g" give "ab", "ba", "g_ab" and
    // "g_ba".
    categories_ = {forward, backward, prefix + forward, prefix + backward};
    fallbackCategories_ = fallbacks;
    chooseQuote();
}

void QuoteWidget::chooseQuote() {
    textLabel_ = findLabel(this, "quote_text", true);
    authorLabel_ = findLabel(this, "quote_author", true);
    if (!textLabel_ || !authorLabel_) return;
    const QuoteTable& table = quoteTable();
    quote_ = QuoteRecord();
    // An empty key means that no record was found; the first category that yields one ends the
    // search.
    for (const std::string& category : categories_) {
        quote_ = Quotes::getRandomRecord(table, category);
        if (!quote_.key.empty()) break;
    }
    if (quote_.key.empty() && !fallbackCategories_.empty())
        quote_ = pickRandomQuote(fallbackCategories_, table);
    // without a quote the labels are still set, to nothing: the page object is reused, and
    // the quote of an earlier reaction must not stay on it
    if (!quote_.key.empty()) quote_.text = cutText(quote_.text, kMaxQuoteBytes);
    fitText();
    placeAndAnimate();
}

// Starts from "medium" for each quote, so a short one gets that font back after a long one. The
// second measurement is needed because the sizes depend on the font, and it is final.
void QuoteWidget::fitText() {
    textWidth_ = authorWidth_ = totalHeight_ = 0;
    textLabel_->setFont("medium");
    measure();
    Widget* container = findChild("quote_container", true);
    if (container && container->getFrame().height < totalHeight_) {
        textLabel_->setFont("font");
        measure();
    }
}

void QuoteWidget::measure() {
    textLabel_->setText(false, quote_.text);
    // Back to the XML frame first, or the size fitted to the previous quote would be the starting
    // point.
    textLabel_->setFrame(textLabel_->getXmlRect());
    textLabel_->fitToChildren(false);
    const ofRectangle text = textLabel_->getFrame();
    textWidth_ = text.width;
    totalHeight_ = text.height;

    authorLabel_->setText(false, quote_.author);
    const ofRectangle xml = authorLabel_->getXmlRect();
    authorLabel_->setFrame(xml);
    authorLabel_->fitToChildren(false);
    authorLabel_->setPosition(xml.x, xml.y + text.height);
    const ofRectangle author = authorLabel_->getFrame();
    authorWidth_ = author.width;
    // Half an author height is the gap between the labels: a text of 80 and an author of 20 make
    // 110.
    totalHeight_ += 1.5f * author.height;
}

// Widening both labels to the larger width keeps their centres: an author 120 wide beside a text
// of 300 moves left by 90. Vertically, with a container of 200 and a total of 110, the text starts
// at 45 and the author at 45 + 80 + 10 = 135.
void QuoteWidget::placeAndAnimate() {
    effects_.clear();
    const float w = std::max(textWidth_, authorWidth_);
    Widget* container = findChild("quote_container", true);

    ofRectangle text = textLabel_->getFrame();
    text.x += (text.width - w) / 2;
    text.width = w;
    if (container) text.y = (container->getFrame().height - totalHeight_) / 2;
    textLabel_->setFrame(text);
    addLabelEffects(textLabel_, kTextTiming.delayMs, kTextTiming.durationMs);

    ofRectangle author = authorLabel_->getFrame();
    author.x += (author.width - w) / 2;
    author.width = w;
    if (container)
        author.y = (container->getFrame().height - totalHeight_) / 2 + text.height + author.height / 2;
    authorLabel_->setFrame(author);
    addLabelEffects(authorLabel_, kAuthorTiming.delayMs, kAuthorTiming.durationMs);
}

void QuoteWidget::addLabelEffects(Label* label, float delayMs, float durationMs) {
    auto* fade = new EffectorWidgetAlpha(label, delayMs / 1000.0f, durationMs / 1000.0f, 0.0f, 1.0f);
    fade->easing = Effector::easingByName("sindiminish");
    effects_.add(fade, true);
    effects_.add(new EffectorWidgetMoveSin(label, kSwayFrequency, kSwayAmplitude, ofPoint(0, 0, 0)),
                true);
    // The fade waits for its delay, and until then the label would show at its old alpha.
    label->setAlpha(0.0f);
}

void QuoteWidget::update(double& elapsed) {
    // Updating the children may delete this widget, and effects_ with it.
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self.alive()) return;
    // A copy, so that a change the effects make to their argument does not reach the caller's
    // elapsed.
    double step = elapsed;
    effects_.update(step);
}
