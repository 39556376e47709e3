// The arithmetic under the landscape grids: the entry order of a group, the closed-groups
// pattern and its fit, and the drop-target choice.
#include "playfield/LandscapeGridMath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/Widget.h"

namespace {

Game::ElementInfo* record(std::vector<std::unique_ptr<Game::ElementInfo>>& keep, const std::string& name,
                          int32_t count) {
    keep.emplace_back(new Game::ElementInfo());
    keep.back()->name = name;
    keep.back()->count = count;
    return keep.back().get();
}

std::vector<std::string> names(const std::vector<Game::ElementInfo*>& entries) {
    std::vector<std::string> out;
    for (const Game::ElementInfo* e : entries) out.push_back(e ? e->name : "(null)");
    return out;
}

// A pattern widget with children named and placed as given (owned by the parent).
void addCell(Widget& pattern, const std::string& name, float x, float y) {
    auto* child = new Widget(name);
    child->setOwned(true);
    child->setPosition(x, y);
    pattern.addChild(child, 0, false);
}

}  // namespace

TEST(LandscapeGridMath, PlaceholdersComeFirstThenFoundElementsEachInAlphabetOrder) {
    std::vector<std::unique_ptr<Game::ElementInfo>> keep;
    // a consumable with count 3 is listed three times by the game; it stays together
    std::vector<Game::ElementInfo*> entries = {
        record(keep, "stone", 1), record(keep, "clay", 0), record(keep, "coal", 3), record(keep, "coal", 3),
        record(keep, "lava", 0),  record(keep, "coal", 3), record(keep, "mud", 2),  nullptr,
        record(keep, "ash", 0)};
    sortGroupEntries(entries);
    EXPECT_EQ(names(entries), (std::vector<std::string>{"ash", "clay", "lava", "coal", "coal", "coal", "mud",
                                                         "stone", "(null)"}));
}

TEST(LandscapeGridMath, DecimalNames) {
    struct Case {
        const char* text;
        bool number;
        int value;
    };
    const Case cases[] = {{"0", true, 0},   {"12", true, 12},      {"", true, 0},
                          {"1a", false, 0}, {"-1", false, 0},      {" 1", false, 0},
                          {"007", true, 7}, {"99999999999", true, 2147483647}};
    for (const Case& c : cases) {
        int value = -5;
        EXPECT_EQ(parseDecimalName(c.text, value), c.number) << c.text;
        if (c.number) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(LandscapeGridMath, PatternKeepsTheFirstChildOfAnIndexAndIgnoresOtherNames) {
    Widget pattern("3");
    addCell(pattern, "0", 0, 0);
    addCell(pattern, "1", 1, 0);
    addCell(pattern, "1", 4, 4);       // a second "1": the first stays
    addCell(pattern, "label", 9, 9);   // not a number
    addCell(pattern, "2", 0, 1);
    const ClosedGroupsPattern p = readClosedGroupsPattern(&pattern);
    ASSERT_EQ(p.cells.size(), 3u);
    EXPECT_EQ(p.cells.at(1).x, 1);
    EXPECT_EQ(p.cells.at(1).y, 0);
    EXPECT_EQ(p.columns(), 2);
    EXPECT_EQ(p.rows(), 2);
    EXPECT_EQ(readClosedGroupsPattern(nullptr).cells.size(), 0u);
}

TEST(LandscapeGridMath, FitShrinksEvenlyNeverGrowsAndCentres) {
    Widget pattern("3");
    addCell(pattern, "0", 0, 0);
    addCell(pattern, "1", 1, 0);
    addCell(pattern, "2", 0, 1);
    const ClosedGroupsPattern p = readClosedGroupsPattern(&pattern);
    struct Case {
        float gridW, gridH, cellW, cellH;
        float wantW, wantH, wantX, wantY;
    };
    const Case cases[] = {
        // twice as large as needed: cell size kept (truncated), grid centred
        {400, 300, 100.7f, 75.9f, 100, 75, 100, 75},
        // too narrow: both axes shrink by the width's factor 0.5
        {100, 300, 100, 75, 50, 37.5f, 0, 112.5f},
        // too low: both shrink by the height's factor 0.25
        {400, 37.5f, 100, 75, 25, 18.75f, 175, 0},
        // no picture size known: cells of 0, nothing divided by 0
        {400, 300, 0, 0, 0, 0, 200, 150},
    };
    for (const Case& c : cases) {
        const ClosedGroupsFit fit = fitClosedGroups(p, c.gridW, c.gridH, c.cellW, c.cellH);
        EXPECT_FLOAT_EQ(fit.cellWidth, c.wantW) << c.gridW << "x" << c.gridH;
        EXPECT_FLOAT_EQ(fit.cellHeight, c.wantH) << c.gridW << "x" << c.gridH;
        EXPECT_FLOAT_EQ(fit.offsetX, c.wantX) << c.gridW << "x" << c.gridH;
        EXPECT_FLOAT_EQ(fit.offsetY, c.wantY) << c.gridW << "x" << c.gridH;
    }
    const ClosedGroupsFit fit = fitClosedGroups(p, 400, 300, 100, 75);
    EXPECT_EQ(fit.cellRect(p.cells.at(2)), ofRectangle(100, 150, 100, 75));
}

TEST(LandscapeGridMath, LargestOverlapWinsAndTheEarlierOneOnATie) {
    const ofRectangle probe(0, 0, 10, 10);
    float overlap = -1;
    // two candidates overlapped by the same area (50): the first in the list
    EXPECT_EQ(largestOverlap(probe, {ofRectangle(5, 0, 10, 10), ofRectangle(-5, 0, 10, 10)}, overlap), 0);
    EXPECT_FLOAT_EQ(overlap, 0.5f);
    // a later, strictly larger intersection replaces it; the share is of the winner's own area
    EXPECT_EQ(largestOverlap(probe, {ofRectangle(5, 0, 10, 10), ofRectangle(2, 0, 20, 20)}, overlap), 1);
    EXPECT_FLOAT_EQ(overlap, 80.0f / 400.0f);
    // touching only at the border, or far away: none
    EXPECT_EQ(largestOverlap(probe, {ofRectangle(10, 0, 10, 10), ofRectangle(50, 50, 5, 5)}, overlap), -1);
    EXPECT_FLOAT_EQ(overlap, 0.0f);
    EXPECT_EQ(largestOverlap(probe, {}, overlap), -1);
}
