/*
 * Checks the markup parsers and the lead-byte length function of TextRenderer against tables of
 * input and expected output. Each markup row picks one of two parsers, then both the text left
 * without tags and the list of spans are compared. The outputs are new for each row, so no row
 * depends on another.
 */
#include "utils/TextRenderer.h"

#include <gtest/gtest.h>

namespace {

// Span offsets count in plain, not in text: in "ab{{color=ffff0000}}cd{{/color}}e" the spans start
// at 2 and 4.
struct MarkupCase {
    const char* text;
    // True runs parseRichMarkup, which also reads img tags; parseMarkup removes them without
    // adding a span.
    bool rich;
    const char* plain;
    std::vector<MarkupSpan> spans;
};

}  // namespace

TEST(TextRenderer, ReadsTagsByTheGrammar) {
    const uint32_t white = 0xFFFFFFFFu;
    // Differs from white, so a row shows which colour {{/color}} went back to.
    const uint32_t closing = 0xFF00FF00u;
    const std::vector<MarkupCase> cases = {
        {"plain text", false, "plain text", {}},
        {"a{{b", false, "a{{b", {}},
        {"a{{x}}b{{c", false, "ab{{c", {}},
        {"ab{{color=ffff0000}}cd{{/color}}e", false, "abcde", {{2, 0xFFFF0000u}, {4, white}}},
        {"ab{{color=ffff0000}}cd{{/color}}e", true, "abcde", {{2, 0xFFFF0000u}, {4, closing}}},
        {"{{/color and more}}x", false, "x", {{0, white}}},
        {"{{/colour}}x", false, "x", {}},
        {"{{color=}}x", false, "x", {{0, 0u}}},
        {"{{color=red}}x", false, "x", {}},
        {"{{color=FF0000FF}}{{color=1}}x", false, "x", {{0, 0xFF0000FFu}, {0, 1u}}},
        {"{{Color=ff}}x", false, "x", {}},
        {"{{img=coin}}x", true, "x", {{0, 0u, "coin"}}},
        {"{{img=coin}}x", false, "x", {}},
        {"{{img=}}x", true, "x", {}},
        {"a{{img=coin}}b{{color=ff0000ff}}c", true, "abc", {{1, 0u, "coin"}, {2, 0xFF0000FFu}}},
        // the search goes on where the tag stood, so the rest forms a new tag
        {"{{x}}{{color=ff00ff00}}y{{", false, "y{{", {{0, 0xFF00FF00u}}},
        // a tag ends at the first "}}"
        {"{{color=ff}}}}z", false, "}}z", {{0, 0xFFu}}},
    };
    for (const MarkupCase& c : cases) {
        std::string plain;
        std::vector<MarkupSpan> spans;
        if (c.rich)
            TextRenderer::parseRichMarkup(c.text, closing, plain, spans);
        else
            TextRenderer::parseMarkup(c.text, plain, spans);
        EXPECT_EQ(plain, c.plain) << c.text;
        EXPECT_EQ(spans, c.spans) << c.text;
    }
}

TEST(TextRenderer, CharacterLengthFromTheLeadByte) {
    const std::vector<std::pair<unsigned char, int>> cases = {
        {0x41, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC3, 2}, {0xDF, 2}, {0xE2, 3},
        {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFD, 1}, {0xFF, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(TextRenderer::characterLength(c.first), c.second) << int(c.first);
}
