#pragma once
// The text widget (factory name "Text"): one text in a named font of the font manager,
// aligned inside the widget's bounds, with an optional drop shadow. Texts from layout files
// are localisation keys, translated when the label lays itself out. The label measures its
// wrapped text so that it can size itself, and keeps the laid-out lines (text runs) until its
// text, font or size changes; the text layout itself (wrapping, alignment, colour markup,
// inline pictures) is that of utils/TextLayout.h. Lines break between words: a word wider
// than the box draws the whole text smaller (fitScale) rather than cutting the word.
//
// Text state: set (setText) -> resolved (relayout: translation, wrapping, measuring) -> laid
// out and drawn (drawSelf builds the runs with layoutText, which draws them in that pass) ->
// drawn from the kept runs in later passes.
//
// Layout attributes of "Text" (after the common ones):
//   no_format    1: no wrapping and no measuring (any other value: false); a line wider than
//                the box is drawn smaller, as a word of a wrapped text is
//   font         font name (an absent attribute empties it)
//   color        text colour 0xAARRGGBB, only when the whole text is hexadecimal
//   lineHeight   line height handed to the layout (0: the font's)
//   align        anchor name ("NW" ... "SE", "CH", "CV"); other names give 0x200
//   text         localisation key
//   empty        1: a key without a translation shows nothing
//   fit_height   1: a text whose lines are taller than the label is drawn smaller (in steps
//                down to smallestFitScale) until they fit
//   dxShadow     shadow x offset, and the shadow is enabled
//   dyShadow     shadow y offset (does not enable the shadow)
//   colorShadow  shadow colour, whole hexadecimal text only
#include <cstdint>
#include <string>
#include <vector>

#include "gui/Widget.h"
#include "utils/TextLayout.h"

class ScalingFont;

class Label : public Widget {
public:
    Label();
    explicit Label(const std::string& name);
    ~Label() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // Widget::prepare; then a label with a height lays itself out again at the next layout
    // pass, and one without sizes itself to its text.
    void prepare() override;
    void drawSelf() override;
    // Grows the frame to the measured text (and takes its width when the frame has none);
    // always answers true.
    bool fitToChildren(bool visibleOnly) override;
    // Widget::layoutChildren, then relayout(0, true).
    void layoutChildren() override;
    // The IColor setter sets the text colour; the getter still answers the widget colour.
    void setColor(uint32_t color) override;

    // Nothing when both equal the current values; otherwise the resolved text, the measure
    // and the runs are dropped.
    virtual void setText(bool localize, const std::string& text);
    virtual uint32_t getTextColor() const;
    // Resolves the text (translation), wraps it to width (0: the frame width) and measures
    // it; clearRuns drops the kept runs first.
    virtual void relayout(float width, bool clearRuns);

    // A different font drops the resolved text and the measure and marks the layout dirty.
    void setFont(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    // The font of the font manager with the label's font name; null when there is none.
    ScalingFont* getFont() const;

    const std::string& getText() const { return text_; }
    bool isLocalized() const { return localize_; }
    const std::string& getResolvedText() const { return resolvedText_; }
    const std::string& getWrappedText() const { return wrappedText_; }
    const ofRectangle& getMeasuredRect() const { return measuredRect_; }
    const TextRunList& getTextRuns() const { return textRuns_; }
    const TextRunList& getShadowRuns() const { return shadowRuns_; }
    // The lines of the last draw (its text runs joined by line, top to bottom) and the box
    // they cover in the label's own coordinates: each run from its start to its end, a line
    // height tall (a text drawn smaller: the box as drawn). No lines and an empty box before
    // the first draw.
    std::vector<std::string> drawnLines() const;
    ofRectangle drawnTextBox() const;

    int32_t getAlign() const { return align_; }
    void setAlign(int32_t flags);
    int32_t getLineHeight() const { return lineHeight_; }
    bool isEmptyIfMissing() const { return emptyIfMissing_; }
    void setEmptyIfMissing(bool value) { emptyIfMissing_ = value; }
    bool isNoFormat() const { return noFormat_; }
    void setNoFormat(bool value) { noFormat_ = value; }

    bool isShadowEnabled() const { return shadowEnabled_; }
    const ofPoint& getShadowOffset() const { return shadowOffset_; }
    uint32_t getShadowColor() const { return shadowColor_; }
    // Enables the shadow at the offset in the colour.
    void setShadow(const ofPoint& offset, uint32_t color);

    // The scale the text is drawn at in a box of that width: below 1 when its widest word (a
    // text without wrapping: its widest line) is wider than the box, so that lines break
    // between words, down to smallestFitScale; for one wider still, 1 (cut where the box ends),
    // or the readable size's scale where that bound is what stops it (drawn there, cut).
    float fitScale(float width) const;
    // How small the text may be drawn: kSmallestFitScale, or more where the font manager has a
    // readable size (FontManager::getReadableSize): a text never shrinks below that size, and
    // one whose font is no larger never shrinks.
    float smallestFitScale() const;
    float getFitScale() const { return fitScale_; }
    static constexpr float kSmallestFitScale = 0.6f;
    static constexpr float kFitScaleStep = 0.05f;
    void setFitHeight(bool value) { fitHeight_ = value; }

    // The colour with the widget's alpha applied to its alpha byte (unchanged at alpha 1).
    uint32_t applyAlpha(uint32_t color) const;

protected:
    bool shadowEnabled_ = false;
    ofPoint shadowOffset_;
    uint32_t shadowColor_ = 0xFF000000u;
    TextRunList shadowRuns_;
    std::string fontName_;
    bool localize_ = false;
    std::string text_;
    bool emptyIfMissing_ = false;
    int32_t align_ = 512;
    int32_t lineHeight_ = 0;
    uint32_t textColor_ = 0xFFFFFFFFu;
    std::string resolvedText_;
    std::string wrappedText_;
    ofRectangle measuredRect_;
    TextRunList textRuns_;
    bool noFormat_ = false;
    float fitScale_ = 1;  // of the last relayout
    bool fitHeight_ = false;

private:
    void drawRuns(ScalingFont* font, const ofRectangle& bounds);
};
