/*
 * Turns a text or a localisation key into positioned runs and draws them, shrinking the whole text
 * when a word or the height does not fit. relayout produces the resolved text, the measure and
 * fitScale_; drawSelf applies that scale, and drawRuns builds the runs or repeats the kept ones.
 * An empty resolvedText_ tells fitToChildren to measure again, and empty runs tell drawSelf to lay
 * out again, so the setters only need to clear these. Runs are held in unscaled coordinates, which
 * drawnTextBox converts back.
 */
#include "gui/Label.h"

#include <algorithm>
#include <cstdint>
#include <tinyxml.h>

#include "graphics/ScalingFont.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "ofUtils.h"
#include "gui/FontManager.h"
#include "gui/GuiServices.h"
#include "gui/WidgetLookup.h"
#include "utils/ScalingTextFont.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {

// A colour attribute: only a text that is wholly hexadecimal is taken.
bool labelReadColor(const TiXmlElement* element, const char* name, uint32_t& color) {
    const char* value = element->Attribute(name);
    if (!value || !*value) return false;
    bool whole = false;
    const unsigned parsed = parseHex(value, whole);
    // On failure color is left untouched, so callers keep the value they had.
    if (!whole) return false;
    color = parsed;
    return true;
}

}  // namespace

Label::Label() = default;

Label::Label(const std::string& name) : Widget(name) {}

Label::~Label() = default;

ScalingFont* Label::getFont() const {
    // The font is looked up by name on each call and not kept, so callers must expect null at any
    // time.
    FontManager* fonts = GuiServices::get().fontManager();
    return fonts ? fonts->getFont(fontName_) : nullptr;
}

void Label::setText(bool localizeText, const std::string& value) {
    // A change does not mark the layout dirty: the next drawSelf finds no runs and resolves the
    // text itself. The frame keeps its size until someone calls fitToChildren.
    if (localizeText == localize_ && value == text_) return;
    text_ = value;
    localize_ = localizeText;
    resolvedText_.clear();
    measuredRect_ = ofRectangle();
    textRuns_.clear();
    shadowRuns_.clear();
}

void Label::setFont(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    resolvedText_.clear();
    measuredRect_ = ofRectangle();
    // The old runs stay until the layout pass this asks for, where relayout(0, true) drops them.
    layoutDirty_ = true;
}

uint32_t Label::getTextColor() const { return textColor_; }

// The runs can stay, because drawRuns passes the current colour along on every draw.
void Label::setColor(uint32_t color) { textColor_ = color; }

void Label::setAlign(int32_t flags) {
    if (flags == align_) return;
    align_ = flags;
    layoutDirty_ = true;
}

void Label::setShadow(const ofPoint& offset, uint32_t color) {
    shadowEnabled_ = true;
    shadowOffset_ = offset;
    shadowColor_ = color;
    // The offset is built into the positions of the shadow runs, so they must be made anew.
    shadowRuns_.clear();
}

uint32_t Label::applyAlpha(uint32_t color) const {
    const float alpha = getAlpha();
    if (alpha == 1.0f) return color;
    const float byte = static_cast<float>(color >> 24);
    // Only the top byte is scaled, and the fraction is cut off: 0xFF102030 at alpha 0.5 gives
    // 127.5, hence 0x7F102030.
    const uint32_t top = static_cast<uint32_t>((byte / 255.0f * alpha) * 255.0f) & 0xFFu;
    return (color & 0x00FFFFFFu) | (top << 24);
}

void Label::relayout(float width, bool clearRuns) {
    if (clearRuns) {
        textRuns_.clear();
        shadowRuns_.clear();
    }
    ScalingFont* font = getFont();
    fitScale_ = 1;
    if (text_.empty() || !font) {
        resolvedText_.clear();
        return;
    }
    if (width == 0) {
        // Without any width there is nothing to wrap to. The resolved text is left empty, so a
        // later fitToChildren measures with a width of its own.
        if (frame_.width == 0) {
            resolvedText_.clear();
            return;
        }
        width = frame_.width;
    }
    std::string resolved = text_;
    if (localize_) {
        // With no text source installed the key itself is shown.
        if (const TextSource* strings = TextSource::installed())
            resolved = strings->getString(text_, emptyIfMissing_);
    }
    // This must be stored before fitScale is called, which measures resolvedText_ and not the
    // local string.
    resolvedText_ = resolved;
    int32_t widest = 0, height = 0;
    if (noFormat_) {
        wrappedText_ = resolved;
        // (the label itself stays unmeasured)
        fitScale_ = fitScale(width);
    } else {
        // a width out of the integer range (or NaN from a broken layout) wraps as no room
        const int32_t whole = width >= 2.0e9f ? INT32_MAX
                                              : (width > -2.0e9f ? static_cast<int32_t>(width) : 0);
        fitScale_ = fitScale(static_cast<float>(whole));
        // Text drawn smaller has more room to wrap in: a width of 200 with a widest word of 250
        // gives scale 0.8 and wraps at 250, which covers 200 once drawn.
        auto scaled = static_cast<int32_t>(static_cast<float>(whole) / fitScale_);
        wrappedText_ = wrapText(resolved, font, scaled, lineHeight_, &widest, &height);
        // a label that fits its height: smaller steps until the lines fit the box's height
        const float smallest = smallestFitScale();
        // Each step wraps again, since the wider room may also save lines. From 1 with a bound of
        // 0.6 there are at most eight steps; the 0.001 absorbs rounding so that the bound itself
        // can be reached.
        while (fitHeight_ && frame_.height > 0 && static_cast<float>(height) * fitScale_ > frame_.height &&
               fitScale_ - kFitScaleStep >= smallest - 0.001f) {
            fitScale_ -= kFitScaleStep;
            scaled = static_cast<int32_t>(static_cast<float>(whole) / fitScale_);
            wrappedText_ = wrapText(resolved, font, scaled, lineHeight_, &widest, &height);
        }
    }
    // The measure is scaled back to the size as drawn, so frames can be set from it directly.
    measuredRect_ = ofRectangle(0, 0, static_cast<float>(widest) * fitScale_, static_cast<float>(height) * fitScale_);
}

float Label::fitScale(float width) const {
    // (also false for NaN)
    if (!(width > 0 && width < 2.0e9f)) return 1;
    // what may not be broken: a word of a wrapped text, a whole line of an unwrapped one
    int32_t unbroken = 0;
    if (noFormat_)
        wrapText(resolvedText_, getFont(), INT32_MAX, lineHeight_, &unbroken, nullptr);
    else
        unbroken = widestWord(resolvedText_, getFont());
    if (static_cast<float>(unbroken) <= width) return 1;
    // it is drawn smaller; one too wide even at the smallest scale is cut where the box ends
    // (at the readable size where that is the bound, else at its own size)
    const float scale = width / static_cast<float>(unbroken);
    const float smallest = smallestFitScale();
    // For a width of 200 and a bound of 0.6, a word of 250 gives 0.8. A word of 400 would need 0.5
    // and gets 1 instead; had the readable size raised the bound to 0.75, it would get 0.75.
    if (scale >= smallest) return scale;
    return smallest > kSmallestFitScale ? smallest : 1;
}

float Label::smallestFitScale() const {
    const FontManager* fonts = GuiServices::get().fontManager();
    const float readable = fonts ? fonts->getReadableSize() : 0;
    const float size = fonts ? fonts->getFontSize(fontName_) : 0;
    if (!(readable > 0) || !(size > 0)) return kSmallestFitScale;
    // With a readable size of 12, a font of 16 may shrink to 0.75, a font of 10 stays at 1, and a
    // font of 30 stops at 0.6 although 0.4 would still be readable.
    return std::min(1.0f, std::max(kSmallestFitScale, readable / size));
}

void Label::prepare() {
    Widget::prepare();
    if (bounds_.height != 0)
        layoutDirty_ = true;
    else
        fitToChildren(false);
}

void Label::layoutChildren() {
    Widget::layoutChildren();
    relayout(0, true);
}

bool Label::fitToChildren(bool /*visibleOnly*/) {
    if (!getFont()) return true;
    // A label without a width wraps at the logical screen width and then takes the measured width
    // below.
    const float width =
        frame_.width != 0 ? frame_.width : static_cast<float>(ScreenScale::instance().logicalWidth);
    // A measure that exists is used again, even if the frame's width has changed since.
    if (resolvedText_.empty()) relayout(width, true);
    ofRectangle frame = frame_;
    // The height never shrinks here; a caller who wants a tight fit sets it to 0 first, as
    // JMessageBox::layoutChildren does.
    frame.height = std::max(frame.height, measuredRect_.height);
    if (frame_.width == 0) frame.width = measuredRect_.width;
    setFrame(frame);
    return true;
}

void Label::drawSelf() {
    ScalingFont* font = getFont();
    if (!font || text_.empty()) return;
    // This catches a text set since the last layout pass. It has to come before fitScale_ is read
    // below, because relayout changes it.
    if (textRuns_.empty() || (shadowEnabled_ && shadowRuns_.empty())) relayout(0, false);
    ofRectangle bounds = getBounds();
    // a word wider than the box: the text is laid out in a wider box and drawn smaller
    const float scale = fitScale_;
    if (scale != 1) {
        ofPushMatrix();
        ofTranslate(bounds.x, bounds.y);
        ofScale(scale, scale);
        // The corner has moved to the origin and the box grows by the inverse scale: 200 by 40 at
        // 0.8 is laid out as 250 by 50 and covers 200 by 40 on screen.
        bounds = ofRectangle(0, 0, bounds.width / scale, bounds.height / scale);
    }
    drawRuns(font, bounds);
    if (scale != 1) ofPopMatrix();
}

void Label::drawRuns(ScalingFont* font, const ofRectangle& bounds) {
    const ofRectangle shadowRect(bounds.x + shadowOffset_.x, bounds.y + shadowOffset_.y,
                                 bounds.width, bounds.height);
    const uint32_t flags = static_cast<uint32_t>(align_);
    const uint32_t lines = static_cast<uint32_t>(lineHeight_);
    uint32_t shadow = 0;
    if (shadowEnabled_) {
        shadow = applyAlpha(shadowColor_);
        if (shadowRuns_.empty()) {
            shadowRuns_ = layoutText(flags, font, shadowRect, resolvedText_, false, shadow, lines);
            // Inline pictures cast no kept shadow; only the text runs remain.
            removeImageRuns(shadowRuns_);
        }
        drawTextRuns(lines, font, shadow, shadowRuns_);
    }
    const uint32_t color = applyAlpha(textColor_);
    if (!textRuns_.empty()) {
        // The kept runs are repeated with a freshly computed colour, so alpha changes show without
        // a new layout.
        drawTextRuns(lines, font, color, textRuns_);
        return;
    }
    // the lines are built anew, and layoutText draws them as it builds them
    textRuns_ = layoutText(flags, font, bounds, resolvedText_, !noFormat_, color, lines);
    if (shadowEnabled_) {
        shadowRuns_ = layoutText(flags, font, shadowRect, resolvedText_, !noFormat_, shadow, lines);
        removeImageRuns(shadowRuns_);
    }
}

void Label::loadXml(const std::string& basePath, TiXmlElement* element) {
    if (!element) return;
    // the common "color" goes through the colour setter; a text that is not wholly
    // hexadecimal must leave the text colour as it was
    const uint32_t colorBefore = textColor_;
    Widget::loadXml(basePath, element);
    textColor_ = colorBefore;

    noFormat_ = getXmlAttributeInt(element, "no_format", 0) == 1;
    const char* font = element->Attribute("font");
    setFont(font ? font : "");
    uint32_t color = 0;
    if (labelReadColor(element, "color", color)) setColor(color);
    if (const char* value = element->Attribute("lineHeight")) {
        const int32_t height = ofToInt(value);
        // Only a real change asks for a new layout pass.
        if (height != lineHeight_) {
            lineHeight_ = height;
            layoutDirty_ = true;
        }
    }
    if (const char* value = element->Attribute("align")) setAlign(parseAnchor(value));
    if (const char* value = element->Attribute("text")) setText(true, value);
    emptyIfMissing_ = getXmlAttributeInt(element, "empty", 0) == 1;
    fitHeight_ = getXmlAttributeInt(element, "fit_height", 0) == 1;
    if (const char* value = element->Attribute("dxShadow")) {
        shadowOffset_.x = ofToFloat(value);
        shadowEnabled_ = true;
    }
    if (const char* value = element->Attribute("dyShadow")) shadowOffset_.y = ofToFloat(value);
    // The answer is ignored on purpose of the default: an absent or malformed value leaves the
    // shadow colour as it was.
    labelReadColor(element, "colorShadow", shadowColor_);
}

std::vector<std::string> Label::drawnLines() const {
    std::vector<std::string> lines;
    bool first = true;
    float lineY = 0;
    for (const TextRun& run : textRuns_) {
        if (run.isImage()) continue;
        // Neighbouring runs with the same y form one line, and a picture between them does not
        // split it. The first flag is needed because a first run at y 0 would otherwise match the
        // initial lineY and find no line to join.
        if (first || run.y != lineY) lines.emplace_back();
        first = false;
        lineY = run.y;
        lines.back() += run.text;
    }
    return lines;
}

ofRectangle Label::drawnTextBox() const {
    ScalingFont* font = getFont();
    if (!font) return ofRectangle();
    ScalingTextFont adapter(*font);
    const float b = adapter.baseFactor();
    const float line = lineHeight_ != 0 ? static_cast<float>(lineHeight_) : static_cast<float>(adapter.lineHeightUnits());
    bool any = false;
    float left = 0, top = 0, right = 0, bottom = 0;
    for (const TextRun& run : textRuns_) {
        if (run.isImage() || run.text.empty()) continue;
        // Widths come in the adapter's units and are divided by its base factor; a factor of 0
        // counts as no width instead of dividing by it.
        const float width = b > 0 ? adapter.stringWidth(run.text, false) / b : 0;
        // The first run seeds the box, so it is not stretched to take in the origin.
        if (!any) {
            left = run.x;
            top = run.y;
            right = run.x + width;
            bottom = run.y + line;
            any = true;
            continue;
        }
        left = std::min(left, run.x);
        top = std::min(top, run.y);
        right = std::max(right, run.x + width);
        bottom = std::max(bottom, run.y + line);
    }
    if (!any) return ofRectangle();
    // a text drawn smaller (fitScale_) was laid out in the wider box that drawSelf scales
    // down from the bounds' corner
    const float scale = fitScale_;
    if (scale == 1) return ofRectangle(left, top, right - left, bottom - top);
    const ofRectangle bounds = getBounds();
    // Scaled runs are relative to the bounds' corner, so it is added back: with bounds.x 10 and
    // scale 0.8, a left edge of 50 becomes 50 again, as 10 plus 40. Unscaled runs already contain
    // the corner.
    return ofRectangle(bounds.x + left * scale, bounds.y + top * scale, (right - left) * scale, (bottom - top) * scale);
}
