/*
 * Shows a random quote with its author, centred in a container, fading in and swaying. setSources
 * turns a reaction's sources into category names and calls chooseQuote, which picks a record,
 * shortens the text, has fitText choose a font and measure both labels, and finally lets
 * placeAndAnimate position them and start the effects. update then advances those effects each
 * frame. The measured widths and total height are shared members, so measuring has to come before
 * placing.
 */
#include "screens/QuoteWidget.h"

#include <algorithm>

#include "app/Application.h"
#include "effects/Effector.h"
#include "effects/EffectorWidgetAlpha.h"
#include "effects/EffectorWidgetMoveSin.h"
#include "gui/Label.h"

namespace {

struct LabelTiming {
    float delayMs;
    float durationMs;
};
const LabelTiming kTextTiming{500.0f, 500.0f};
// Author follows the text by 100 ms: the text fades from 500 to 1000 ms, the author from 600 to
// 1100 ms.
const LabelTiming kAuthorTiming{600.0f, 500.0f};
const ofPoint kSwayAmplitude(-15.0f, 0.0f, 0.0f);
const ofPoint kSwayFrequency(0.15f, 0.0f, 0.0f);

}  // namespace

const QuoteTable& QuoteWidget::quoteTable() const {
    // Static, so the returned reference stays valid when there is no application.
    static const QuoteTable empty;
    Application* app = Application::instance();
    return app ? app->getQuotes() : empty;
}

QuoteWidget::QuoteWidget() = default;

// The effects act on this widget's labels, so they go before the base class is destroyed.
QuoteWidget::~QuoteWidget() { effects.clear(); }

// With a limit of 5, "abcd" followed by a two-byte character has 6 bytes: byte 5 is a continuation
// byte, the cut moves back to 4, and the result is "abcd...". The dots come on top of the limit,
// so the result may be three bytes longer than maxBytes.
std::string QuoteWidget::cutText(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // Back off from the limit to the start of the character that crosses it, so the kept
    // bytes end on a whole character.
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
    return text.substr(0, cut) + "...";
}

void QuoteWidget::setSources(const JsonValue& reaction, const std::vector<std::string>& fallbacks) {
    categories.clear();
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
    // In order of preference: for game "g" and sources "a", "b" these are "ab", "ba", "g_ab" and
    // "g_ba". Both directions are tried because the sources may be listed in either order.
    categories = {forward, backward, prefix + forward, prefix + backward};
    fallbackCategories = fallbacks;
    chooseQuote();
}

void QuoteWidget::chooseQuote() {
    textLabel = findLabel(this, "quote_text", true);
    authorLabel = findLabel(this, "quote_author", true);
    // Both labels are required; without one of them the previous quote is left as it was.
    if (!textLabel || !authorLabel) return;
    const QuoteTable& table = quoteTable();
    // Emptied first, because an empty key is the sign below that no record was found.
    quote = QuoteRecord();
    for (const std::string& category : categories) {
        quote = Quotes::getRandomRecord(table, category);
        if (!quote.key.empty()) break;
    }
    // The fallbacks count only after every category has come up empty.
    if (quote.key.empty() && !fallbackCategories.empty())
        quote = pickRandomQuote(fallbackCategories, table);
    if (quote.key.empty()) return;
    // Cut before fitting, so that the measured height belongs to the text really shown.
    quote.text = cutText(quote.text, kMaxQuoteBytes);
    fitText();
    placeAndAnimate();
}

void QuoteWidget::fitText() {
    textWidth = authorWidth = totalHeight = 0;
    textLabel->setFont("medium");
    measure();
    Widget* container = findChild("quote_container", true);
    // One step to the other font is all there is: the second result is taken even if it is still
    // too high. Without a container the first font stays.
    if (container && container->getFrame().height < totalHeight) {
        textLabel->setFont("font");
        measure();
    }
}

void QuoteWidget::measure() {
    textLabel->setText(false, quote.text);
    // Back to the rectangle from the layout data, so a frame widened for an earlier quote or font
    // does not influence this measurement.
    textLabel->setFrame(textLabel->getXmlRect());
    textLabel->fitToChildren(false);
    const ofRectangle text = textLabel->getFrame();
    textWidth = text.width;
    totalHeight = text.height;

    authorLabel->setText(false, quote.author);
    const ofRectangle xml = authorLabel->getXmlRect();
    authorLabel->setFrame(xml);
    authorLabel->fitToChildren(false);
    authorLabel->setPosition(xml.x, xml.y + text.height);
    const ofRectangle author = authorLabel->getFrame();
    authorWidth = author.width;
    // One author line plus half a line of gap above it, the same half line that placeAndAnimate
    // leaves. A text of 40 and an author of 20 give 70.
    totalHeight += 1.5f * author.height;
}

void QuoteWidget::placeAndAnimate() {
    effects.clear();
    const float w = std::max(textWidth, authorWidth);
    Widget* container = findChild("quote_container", true);

    ofRectangle text = textLabel->getFrame();
    // Widens the label about its centre: x 10 and width 100 with w 160 give x -20, and the centre
    // stays at 60. The author label is treated alike, so both share one width.
    text.x += (text.width - w) / 2;
    text.width = w;
    // In a container of 100 with a total of 70 the text starts at 15 and the author at 15 + 40 +
    // 10 = 65, ending at 85 with 15 left below.
    if (container) text.y = (container->getFrame().height - totalHeight) / 2;
    textLabel->setFrame(text);
    addLabelEffects(textLabel, kTextTiming.delayMs, kTextTiming.durationMs);

    ofRectangle author = authorLabel->getFrame();
    author.x += (author.width - w) / 2;
    author.width = w;
    if (container)
        author.y = (container->getFrame().height - totalHeight) / 2 + text.height + author.height / 2;
    authorLabel->setFrame(author);
    addLabelEffects(authorLabel, kAuthorTiming.delayMs, kAuthorTiming.durationMs);
}

void QuoteWidget::addLabelEffects(Label* label, float delayMs, float durationMs) {
    auto* fade = new EffectorWidgetAlpha(label, delayMs / 1000.0f, durationMs / 1000.0f, 0.0f, 1.0f);
    fade->easing = Effector::easingByName("sindiminish");
    effects.add(fade, true);
    effects.add(new EffectorWidgetMoveSin(label, kSwayFrequency, kSwayAmplitude, ofPoint(0, 0, 0)),
                true);
    // The fade waits for its delay, and until then the label would stand there fully visible.
    label->setAlpha(0.0f);
}

void QuoteWidget::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self.alive()) return;
    // A copy, so nothing the effects do to the time reaches the caller's value.
    double step = elapsed;
    effects.update(step);
}
