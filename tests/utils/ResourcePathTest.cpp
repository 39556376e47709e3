/*
 * Checks how resource paths are cleaned up and kept below a root: first a path alone, then one
 * relative to the file that names it, then one with the root written in front, and last picture
 * names inside marked-up text. Each function returns whether the path is allowed and hands the
 * cleaned path back through its last argument.
 */
#include <gtest/gtest.h>

#include <string>

#include "utils/ResourcePath.h"
#include "utils/TextRenderer.h"

// Empty and "." parts vanish, and ".." removes the part before it: a/b/../../c shrinks to nothing
// and then gives c. A step above the start refuses the path at once, whatever follows. Two dots
// count only as a whole part, so ..a/b.. passes.
TEST(ResourcePath, NormalisesOrRefuses) {
    struct Case { std::string path; bool ok; const char* expected; };
    const Case cases[] = {
        {"fonts/a.ttf", true, "fonts/a.ttf"},
        {"/fonts/a.ttf", true, "fonts/a.ttf"},
        {"fonts//./a.ttf", true, "fonts/a.ttf"},
        {"fonts/x/../a.ttf", true, "fonts/a.ttf"},
        {"a/b/../../c", true, "c"},
        {"/fonts/../../outside.ttf", false, ""},   // a leading "/" used to skip normalising
        {"../outside.ttf", false, ""},
        {"fonts/../..", false, ""},
        {"a/../../a/b", false, ""},                 // leaves and comes back: still refused
        {"..\\..\\outside.ttf", false, ""},
        {"fonts\\..\\x", false, ""},
        {std::string("a\0b", 3), false, ""},
        {"", false, ""},
        {"/", false, ""},                            // the root itself is not a file
        {"fonts/..", false, ""},
        {"..a/b..", true, "..a/b.."},
    };
    for (const Case& c : cases) {
        // A refused path must leave the output alone, so the marker has to survive.
        std::string out = "untouched";
        EXPECT_EQ(normalizeResourcePath(c.path, out), c.ok) << c.path;
        EXPECT_EQ(out, c.ok ? c.expected : "untouched") << c.path;
    }
}

// A relative path starts from the referrer's folder: ui/menu/main.xml with ../img/a.png goes up to
// ui and gives ui/img/a.png. A leading slash starts from the root instead.
TEST(ResourcePath, ResolvesAgainstTheReferrer) {
    struct Case { const char* referrer; const char* path; bool ok; const char* expected; };
    const Case cases[] = {
        {"ui/menu/main.xml", "../img/a.png", true, "ui/img/a.png"},
        {"ui/main.xml", "../a.png", true, "a.png"},
        {"main.xml", "../a.png", false, ""},
        {"ui/main.xml", "/fonts/../../outside.ttf", false, ""},
        {"ui/main.xml", "/pics/./a.png", true, "pics/a.png"},
        {"ui/main.xml", "", false, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(resolveResourcePath(c.referrer, c.path, out), c.ok) << c.referrer << " " << c.path;
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.path;
        }
    }
}

// Sound lists are opened with the root in front; the root stays in front of what they name.
TEST(ResourcePath, ResolvesBelowARootWrittenInFront) {
    struct Case { const char* root; const char* referrer; const char* path; bool ok; const char* expected; };
    // From data/sounds, one ".." still lands inside data, while two would leave it. A path with a
    // leading slash comes back without the root in front.
    const Case cases[] = {
        {"data", "data/sounds/sounds.xml", "sfx/click.wav", true, "data/sounds/sfx/click.wav"},
        {"data/", "data/sounds/sounds.xml", "../music/a.ogg", true, "data/music/a.ogg"},
        {"data", "data/sounds/sounds.xml", "../../outside.wav", false, ""},
        {"data", "data/sounds/sounds.xml", "/sfx/a.wav", true, "sfx/a.wav"},
        {"data", "data/sounds/sounds.xml", "/../a.wav", false, ""},
        // without a known root the list's own folder is the limit
        {"", "/tmp/t/sounds/sounds.xml", "ui/a.wav", true, "/tmp/t/sounds/ui/a.wav"},
        {"data", "/tmp/t/sounds/sounds.xml", "../a.wav", false, ""},
        {"", "sounds.xml", "a.wav", true, "a.wav"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(resolveResourcePathUnder(c.root, c.referrer, c.path, out), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.path;
        }
    }
}

TEST(ResourcePath, InlinePictureNamesAreResolvedOnce) {
    std::string plain;
    std::vector<MarkupSpan> spans;
    TextRenderer::parseRichMarkup("a{{img=../../../etc/passwd}}b{{img=/icons/./coin}}c{{img=coin}}",
                                  0xFFFFFFFFu, plain, spans);
    EXPECT_EQ(plain, "abc");
    ASSERT_EQ(spans.size(), 2u) << "the escaping name gives no picture";
    // The 2 is a position in the plain text, after "ab", since pictures add no characters there.
    EXPECT_EQ(spans[0], MarkupSpan(2, 0, "icons/coin"));
    EXPECT_EQ(spans[1], MarkupSpan(3, 0, "coin"));
}
