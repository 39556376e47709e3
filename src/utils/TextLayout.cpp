#include "utils/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "graphics/GlyphIndexMap.h"
#include "graphics/ScalingImage.h"
#include "graphics/ofGraphics.h"
#include "utils/TextImageSource.h"

int TextFont::lineHeightUnits() const {
    return static_cast<int>(getLineHeight() / baseFactor());
}

int TextFont::glyphLength(const char* p, const char* end) const {
    int length = 1;
    GlyphIndexMap::decodeUtf8(p, length, end);
    return length;
}

namespace {

// Character classes of the wrapping work area, by byte; the classes other than kOrdinary
// sit on ASCII bytes (a line feed, a space, "_", "|"), which are never part of another
// character as the font decodes it, or on the first byte of a glyph (kForced).
enum : uint8_t {
    kOrdinary = 0,
    kBreakSpace = 1,   // " " and "_"
    kMark = 2,         // "|" and the space added after it
    kLineEnd = 3,      // line feed, or a break chosen as a line end
    kForced = 4        // first character of a line cut without a break point
};

// Zero bytes after the work text: the font decodes characters from pointers into it, and a
// last character cut short must not lead it past the allocation.
const size_t kPadding = 8;

struct WrapBuffers {
    std::vector<char> chars;
    std::vector<uint8_t> classes;
    size_t n = 0;

    // The bytes of the glyph the font draws at i: the text is walked in the font's own steps,
    // so a character the font draws as several "?" is measured as those.
    size_t glyphLength(TextFont& font, size_t i) const {
        const size_t len = static_cast<size_t>(font.glyphLength(&chars[i], chars.data() + n));
        return std::max<size_t>(1, std::min(len, n - i));
    }
};

// Copies the plain text into the work area with its classes; after every "|" one space of the
// mark class is added and the spans from there on move one byte later.
void classify(const std::string& plain, std::vector<MarkupSpan>& spans, WrapBuffers& w) {
    w.chars.assign(plain.size() * 2 + kPadding, '\0');
    w.classes.assign(plain.size() * 2 + kPadding, kOrdinary);
    // Spans are in position order, so the ones a mark space moves are always the tail from
    // some index on: spans before `settled` have their final position; the others are
    // `shift` positions later than stored. This keeps the work linear in text and spans.
    size_t settled = 0;
    uint32_t shift = 0;
    size_t n = 0;
    size_t i = 0;
    while (i < plain.size()) {
        const char lead = plain[i];
        w.chars[n] = lead;
        uint8_t cls = kOrdinary;
        if (lead == '\n') cls = kLineEnd;
        else if (lead == ' ' || lead == '_') cls = kBreakSpace;
        else if (lead == '|') cls = kMark;
        w.classes[n] = cls;
        ++n;
        ++i;
        if (lead == '|') {
            w.chars[n] = ' ';
            w.classes[n] = kMark;
            while (settled < spans.size() && spans[settled].position + shift < n) {
                spans[settled].position += shift;
                ++settled;
            }
            ++shift;
            ++n;
        }
    }
    for (; settled < spans.size(); ++settled) spans[settled].position += shift;
    w.n = n;
}

// A width in logical units as a whole number, truncated; out-of-range and NaN widths are
// clamped (NaN counts as no room).
int32_t wholeWidth(float width) {
    if (!(width > -2147483648.0f)) return width != width ? 0 : INT32_MIN;
    if (width >= 2147483647.0f) return INT32_MAX;
    return static_cast<int32_t>(width);
}

// Breaks the work text into lines of at most maxWidth; returns the number of lines.
int32_t breakLines(WrapBuffers& w, TextFont& font, int32_t maxWidth, size_t lineLimit) {
    const float b = font.baseFactor();
    const size_t n = w.n;
    size_t lines = 0;
    size_t start = 0;
    while (start < n) {
        // the glyphs' widths as they are drawn, not cut to whole units one by one: the line's
        // width as drawn fits
        float width = 0;
        const char* previous = nullptr;
        size_t d = start;
        bool overflow = false;
        while (d < n) {
            const uint8_t cls = w.classes[d];
            if (cls == kLineEnd) {
                ++d;
                break;
            }
            if (cls == kMark) {
                ++d;
                continue;
            }
            width += font.charWidth(&w.chars[d], previous, false, false) / b;
            // The first character of a line stays on it however wide it is: cutting before it
            // would give the same line again on every pass.
            if (width > static_cast<float>(maxWidth) && previous) {
                overflow = true;
                break;
            }
            previous = &w.chars[d];
            d += w.glyphLength(font, d);
        }
        size_t next = d;
        if (overflow) {
            bool found = false;
            // Only this line is searched: everything before its start was settled already.
            const std::ptrdiff_t low = std::max<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(start));
            for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(d); j >= low; --j) {
                const uint8_t cls = w.classes[j];
                if (cls == kLineEnd) break;
                if (cls == kBreakSpace) {
                    w.chars[j] = '\n';
                    w.classes[j] = kLineEnd;
                    next = static_cast<size_t>(j) + 1;
                    found = true;
                    break;
                }
                if (cls == kMark && w.chars[j] == ' ' && j - 1 >= static_cast<std::ptrdiff_t>(start) &&
                    w.classes[j - 1] == kMark && w.chars[j - 1] == '|') {
                    const size_t k = static_cast<size_t>(j - 1);
                    w.chars[k] = '-';
                    const float hyphenated =
                        font.getTextWidth(&w.chars[start], &w.chars[k + 1], false);
                    if (static_cast<int32_t>(hyphenated) <= maxWidth) {
                        w.chars[j] = '\n';
                        w.classes[j] = kLineEnd;
                        w.classes[k] = kOrdinary;
                        next = k + 2;
                        found = true;
                        break;
                    }
                    w.chars[k] = '|';
                    j = static_cast<std::ptrdiff_t>(k);   // the loop goes on below the "|"
                }
            }
            if (!found) {
                w.classes[d] = kForced;
                next = d;
            }
        }
        ++lines;
        start = next;
        if (lines >= lineLimit) {
            lines = lineLimit;
            break;
        }
    }
    return static_cast<int32_t>(std::min<size_t>(lines, 0x7FFFFFFF));
}

// Copies the work text out: line ends become line feeds, forced breaks add one, marks that
// were not taken disappear with their space. Spans follow the characters they preceded.
std::string buildOutput(WrapBuffers& w, TextFont& font, std::vector<MarkupSpan>& spans,
                        int32_t* widest) {
    const size_t n = w.n;
    std::string out;
    out.reserve(n + n / 4 + 1);
    size_t lineStart = 0;
    // As in classify: spans before `settled` are final; the others are stored `delta`
    // positions away from where they stand now (in position order throughout).
    size_t settled = 0;
    int64_t delta = 0;
    auto current = [&](size_t k) { return static_cast<int64_t>(spans[k].position) + delta; };
    auto settleBelow = [&](int64_t limit) {
        while (settled < spans.size() && current(settled) < limit) {
            spans[settled].position = static_cast<uint32_t>(current(settled));
            ++settled;
        }
    };
    auto measureLine = [&]() {
        if (!widest) return;
        const char* base = out.c_str();
        const float lineWidth = font.getTextWidth(base + lineStart, base + out.size(), true);
        *widest = std::max(*widest, static_cast<int32_t>(lineWidth));
    };
    size_t i = 0;
    while (i < n) {
        size_t e = i;
        while (e < n && w.classes[e] != kMark && w.classes[e] != kLineEnd &&
               w.classes[e] != kForced)
            ++e;
        out.append(&w.chars[i], e - i);
        if (e >= n) {
            i = n;
            break;
        }
        const size_t o = out.size();
        switch (w.classes[e]) {
        case kLineEnd:
            measureLine();
            out += '\n';
            lineStart = out.size();
            i = e + 1;
            break;
        case kForced:
            measureLine();
            settleBelow(static_cast<int64_t>(o));   // spans at or after o move one later
            ++delta;
            out += '\n';
            lineStart = out.size();
            w.classes[e] = kOrdinary;
            i = e;
            break;
        default: {   // a run of mark bytes
            size_t r = 0;
            while (e + r < n && w.classes[e + r] == kMark) ++r;
            // spans after o move back by r, those inside the run to o itself
            const int64_t at = static_cast<int64_t>(o);
            settleBelow(at);   // spans at o itself stay open: a forced break at o moves them
            delta -= static_cast<int64_t>(r);
            for (size_t k = settled; k < spans.size() && current(k) < at; ++k)
                spans[k].position = static_cast<uint32_t>(at - delta);
            i = e + r;
            break;
        }
        }
    }
    measureLine();
    settleBelow(INT64_MAX);
    return out;
}

// Wraps a plain text whose spans are given; the spans come back at their places in the
// wrapped text. lineLimit is the most lines that are broken.
std::string wrapPlain(const std::string& plain, std::vector<MarkupSpan>& spans, TextFont& font,
                      int32_t maxWidth, int32_t lineHeight, int32_t* widest, int32_t* height,
                      size_t lineLimit) {
    WrapBuffers w;
    classify(plain, spans, w);
    // the font takes the text's new characters at once, not one at a time as it is measured
    font.takeGlyphs(w.chars.data(), w.chars.data() + w.n);
    const int32_t lines = breakLines(w, font, maxWidth, lineLimit);
    std::string out = buildOutput(w, font, spans, widest);
    if (height) {
        const int32_t l = lineHeight != 0 ? lineHeight : font.lineHeightUnits();
        *height = static_cast<int32_t>(static_cast<int64_t>(lines) * l);
    }
    return out;
}

void rgbaOf(uint32_t color, int& r, int& g, int& b, int& a) {
    r = static_cast<int>((color >> 16) & 0xFF);
    g = static_cast<int>((color >> 8) & 0xFF);
    b = static_cast<int>(color & 0xFF);
    a = static_cast<int>((color >> 24) & 0xFF);
}

// The picture of a name with its logical size; released by the destructor.
class AcquiredPicture {
public:
    explicit AcquiredPicture(const std::string& name) : name_(name) {
        source_ = TextImageSource::current();
        if (source_) image_ = source_->acquire(name_);
    }
    ~AcquiredPicture() {
        if (image_) source_->release(name_);
    }
    AcquiredPicture(const AcquiredPicture&) = delete;
    AcquiredPicture& operator=(const AcquiredPicture&) = delete;
    ScalingImage* get() const { return image_; }
    float width() const { return image_ ? image_->getWidth() : 0.0f; }
    float height() const { return image_ ? image_->getHeight() : 0.0f; }

private:
    std::string name_;
    TextImageSource* source_ = nullptr;
    ScalingImage* image_ = nullptr;
};

// Where a line too wide for its pictures is cut (0 for nowhere). The line is read as
// pieces, each a picture with the text after it up to the next picture; the cut comes
// before the first picture after the line's start whose piece reaches past the width.
// When no piece does (the text before the first picture is too wide by itself), the cut
// comes before the line's first span after its start.
size_t pictureWrapPosition(TextFont& font, const std::string& plain, size_t lineStart,
                           size_t lineEnd, const std::vector<MarkupSpan>& v, float width) {
    const float b = font.baseFactor();
    auto textWidth = [&](size_t from, size_t to) {
        return to > from ? font.stringWidth(plain.substr(from, to - from), false) / b : 0.0f;
    };
    std::vector<size_t> images;
    size_t firstAfterStart = 0;
    for (size_t k = 0; k < v.size(); ++k) {
        if (v[k].position > lineStart && firstAfterStart == 0) firstAfterStart = v[k].position;
        if (v[k].isImage()) images.push_back(k);
    }
    if (images.empty()) return firstAfterStart;
    float x = textWidth(lineStart, v[images[0]].position);
    for (size_t i = 0; i < images.size(); ++i) {
        const MarkupSpan& s = v[images[i]];
        const size_t pieceEnd = i + 1 < images.size() ? v[images[i + 1]].position : lineEnd;
        AcquiredPicture picture(s.imageName);
        x += picture.width() + textWidth(s.position, pieceEnd);
        if (x > width && s.position > lineStart) return s.position;
    }
    return firstAfterStart;
}

}  // namespace

int32_t widestWord(const std::string& text, TextFont& font) {
    std::string plain;
    std::vector<MarkupSpan> spans;
    TextRenderer::parseMarkup(text, plain, spans);
    const float b = font.baseFactor();
    std::vector<char> chars(plain.begin(), plain.end());
    chars.resize(plain.size() + kPadding, '\0');
    font.takeGlyphs(chars.data(), chars.data() + plain.size());
    int32_t widest = 0;
    float width = 0;
    const char* previous = nullptr;
    size_t i = 0;
    while (i < plain.size()) {
        const unsigned char lead = static_cast<unsigned char>(chars[i]);
        const size_t len = std::max<size_t>(
            1, std::min(static_cast<size_t>(font.glyphLength(&chars[i], chars.data() + plain.size())),
                        plain.size() - i));
        if (lead == ' ' || lead == '_' || lead == '\n' || lead == '|') {
            width = 0;
            previous = nullptr;
        } else {
            width += font.charWidth(&chars[i], previous, false, false) / b;
            widest = std::max(widest, wholeWidth(width));
            previous = &chars[i];
        }
        i += len;
    }
    return widest;
}

std::string wrapText(const std::string& text, TextFont& font, int32_t maxWidth,
                     int32_t lineHeight, int32_t* widest, int32_t* height) {
    if (maxWidth <= 0) return text;
    if (widest) *widest = 0;
    if (height) *height = 0;
    std::string plain;
    std::vector<MarkupSpan> spans;
    TextRenderer::parseMarkup(text, plain, spans);
    const std::string out =
        wrapPlain(plain, spans, font, maxWidth, lineHeight, widest, height, text.size());

    std::string markup;
    markup.reserve(out.size() + spans.size() * 20);
    size_t next = 0;
    int written = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        while (next < spans.size() && spans[next].position <= i) {
            if (spans[next].position == i) {
                char tag[32];
                if (written % 2 == 0)
                    std::snprintf(tag, sizeof(tag), "{{color=%08lx}}",
                                  static_cast<unsigned long>(spans[next].color));
                else
                    std::snprintf(tag, sizeof(tag), "{{/color}}");
                markup += tag;
                ++written;
            }
            ++next;
        }
        markup += out[i];
    }
    return markup;
}

TextRunList layoutText(uint32_t flags, TextFont& font, const ofRectangle& rect,
                       const std::string& text, bool wrap, uint32_t defaultColor,
                       uint32_t lineHeight) {
    const float b = font.baseFactor();
    std::string plain;
    std::vector<MarkupSpan> spans;
    TextRenderer::parseRichMarkup(text, defaultColor, plain, spans);
    const int32_t width = wholeWidth(rect.width);
    if (wrap && width > 0) {
        // Spans travel with the wrapping so that each stays before the character it preceded;
        // without room (width 0 or less) the text stays as it is, as wrapText leaves it.
        plain = wrapPlain(plain, spans, font, width, 0, nullptr, nullptr, plain.size());
    }
    const int32_t c = lineHeight != 0 ? static_cast<int32_t>(std::min<uint32_t>(lineHeight, 0x7FFFFFFF))
                                      : font.lineHeightUnits();

    const ofRectangle box = font.getStringBoundingBox(plain, rect.x, rect.y, false, c);
    const uint32_t vertical = flags & 0xF0;
    const uint32_t horizontal = flags & 0x0F;
    const bool rounding = (flags & 0xF00) == kTextRoundPositions;
    float y = rect.y;
    if (vertical == kTextAlignTop) y = rect.y;
    else if (vertical == kTextAlignCenterY) y = rect.y + (rect.height - box.height) * 0.5f;
    else y = rect.y + rect.height - box.height;
    if (rounding) y = std::floor(y);

    const int32_t savedLineHeight = font.lineHeightUnits();
    font.setLineHeight(b * static_cast<float>(c));

    TextRunList runs;
    uint32_t color = defaultColor;
    int32_t extra = 0;
    size_t lineStart = 0;
    const size_t size = plain.size();
    // The last line feed before the text's last byte: a picture wrap after it starts the
    // text's last line.
    const size_t lastInnerFeed = size >= 2 ? plain.rfind('\n', size - 2) : std::string::npos;
    // Spans are in position order: those before firstSpan lie before the current line.
    size_t firstSpan = 0;
    for (;;) {
        size_t lineEnd = plain.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = size;
        const std::string line = plain.substr(lineStart, lineEnd - lineStart);

        while (firstSpan < spans.size() && spans[firstSpan].position < lineStart) ++firstSpan;
        std::vector<MarkupSpan> v;
        for (size_t k = firstSpan; k < spans.size() && spans[k].position <= lineEnd; ++k)
            v.push_back(spans[k]);

        const float w = font.stringWidth(line, false) / b;
        ofRectangle p = measureInlineImages(v);

        bool pictureWrap = false;
        const size_t cut = wrap && rect.width < p.width + w
                               ? pictureWrapPosition(font, plain, lineStart, lineEnd, v, rect.width)
                               : 0;
        if (cut > lineStart) {
            // The line is cut before the picture that does not fit; the byte before it
            // (normally a space) is shown on neither line. The next line starts at that
            // picture, and is cut again at the next picture that does not fit.
            lineEnd = cut - 1;
            pictureWrap = true;
            if (lastInnerFeed == std::string::npos || lastInnerFeed < lineEnd)
                extra = static_cast<int32_t>(static_cast<float>(extra) +
                                             std::max(static_cast<float>(c), p.height));
            // the spans before the cut stay on this line, the others are taken up again
            // by the next one
            v.erase(std::find_if(v.begin(), v.end(),
                                 [cut](const MarkupSpan& sp) { return sp.position >= cut; }),
                    v.end());
            p = measureInlineImages(v);
        }
        if (!v.empty() && lineStart == lineEnd && extra == 0)
            extra = static_cast<int32_t>(std::max(static_cast<float>(c), p.height));

        const float h = std::max(static_cast<float>(c), p.height);
        const float lineWidth = w + p.width;
        float x;
        if (horizontal == kTextAlignLeft) x = rect.x;
        else if (horizontal == kTextAlignCenterX) x = rect.x + (rect.width - lineWidth) * 0.5f;
        else x = rect.x + rect.width - lineWidth;
        if (rounding) x = std::floor(x);

        auto addText = [&](size_t from, size_t to) {
            TextRun run;
            run.x = x;
            run.y = y;
            run.color = color;
            run.hasColor = color != defaultColor;
            run.text = plain.substr(from, to - from);
            x += font.stringWidth(run.text, false) / b;
            runs.push_back(run);
        };

        size_t cur = lineStart;
        for (const MarkupSpan& s : v) {
            if (s.position > cur) {
                addText(cur, s.position);
                cur = s.position;
            }
            if (!s.isImage()) {
                color = s.color;
                continue;
            }
            AcquiredPicture picture(s.imageName);
            const float k = extra > 0 ? std::trunc(h) : static_cast<float>(c);
            TextRun run;
            run.x = x;
            run.y = y - (picture.height() - k) * 0.5f;
            run.color = 0;
            run.hasColor = false;
            run.imageName = s.imageName;
            runs.push_back(run);
            x += picture.width();
        }
        if (cur < lineEnd) addText(cur, lineEnd);

        y += std::trunc(h);
        if (lineEnd < size || pictureWrap) lineStart = lineEnd + 1;
        else break;
        if (lineStart > size) break;
    }

    font.setLineHeight(b * static_cast<float>(savedLineHeight));
    if (extra > 0 && (flags & 0xF0) == kTextAlignCenterY) {
        for (TextRun& run : runs) run.y -= std::floor(static_cast<float>(extra) / 2.0f);  // whole pixels
    }
    drawTextRuns(static_cast<uint32_t>(c), font, defaultColor, runs);
    return runs;
}

void drawTextRuns(uint32_t lineHeight, TextFont& font, uint32_t defaultColor,
                  const TextRunList& runs) {
    const float b = font.baseFactor();
    const int32_t l = lineHeight != 0 ? static_cast<int32_t>(std::min<uint32_t>(lineHeight, 0x7FFFFFFF))
                                      : font.lineHeightUnits();
    const int32_t saved = font.lineHeightUnits();
    font.setLineHeight(b * static_cast<float>(l));
    for (const TextRun& run : runs) {
        if (run.isImage()) {
            AcquiredPicture picture(run.imageName);
            if (picture.get()) picture.get()->draw(run.x, run.y);
        } else {
            drawTextRun(run.hasColor ? run.color : defaultColor, font, run.text, run.x, run.y);
        }
    }
    font.setLineHeight(b * static_cast<float>(saved));
}

void drawTextRun(uint32_t color, TextFont& font, const std::string& text, float x, float y) {
    int r, g, bl, a;
    rgbaOf(color, r, g, bl, a);
    ofSetColor(r, g, bl, a);
    font.drawString(text, x, y);
    ofSetHexColor(static_cast<int>(0xFFFFFFFFu));
}

ofRectangle measureInlineImages(const std::vector<MarkupSpan>& spans) {
    float total = 0;
    float tallest = 0;
    bool any = false;
    for (const MarkupSpan& s : spans) {
        if (!s.isImage()) continue;
        any = true;
        AcquiredPicture picture(s.imageName);
        total += picture.width();
        tallest = std::max(tallest, picture.height());
    }
    if (!any) return ofRectangle();
    return ofRectangle(0, 0, total, 0.8f * tallest);
}

void removeImageRuns(TextRunList& runs) {
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [](const TextRun& run) { return run.isImage(); }),
               runs.end());
}
