// The harness's element-pictures page in the real window: one picture of every kind, probed
// for its frame colour, the substrate tinted with the group colour where a bound element
// draws it, and the quest mark; below it the element widgets of the layout row with their
// frame words, one without its name, and one showing the element its message list handed over.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../tools/harness/ElementsPage.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"

namespace {

const Rgb kBackground{20, 20, 30};

TEST(ElementsPage, EachKindShowsItsFrameColourAndBoundElementsTheirGroupTint) {
    TempDir dir;
    const std::string shot = dir.file("frame.png");
    const std::string log = dir.file("harness.log");
    ChildProcess child({harnessProgram(), "--page", "elements", "--size", "1024x768", "--frames", "3", "--screenshot",
                        shot, "--title", harnessTitle("elements")},
                       log);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.waitForExit(), 0) << readWholeFile(log);
    ASSERT_NE(readWholeFile(log).find("harness: elements page ready"), std::string::npos) << readWholeFile(log);
    FIBITMAP* image = FreeImage_Load(FIF_PNG, shot.c_str());
    ASSERT_NE(image, nullptr);

    const Rgb blue{40, 90, 200}, green{40, 170, 60}, gray{128, 128, 128}, orange{240, 140, 20}, yellow{250, 230, 40};
    const Rgb basics{220, 80, 60}, weather{240, 140, 60}, land{40, 180, 190}, trail{100, 100, 110};
    const struct {
        const char* what;
        Rgb frame;      // at (4, 64) of the picture
        Rgb substrate;  // at (8, 100): the group tint, or the page behind
    } row[ElementsPage::kCount] = {
        {"solid", blue, basics},         {"no pair", green, weather},   {"final", gray, land},
        {"ghost", orange, weather},      {"duplicate", gray, kBackground}, {"transparency", kBackground, kBackground},
        {"selected", yellow, kBackground}, {"quest", blue, trail},
    };
    for (int i = 0; i < ElementsPage::kCount; ++i) {
        const int x0 = ElementsPage::kLeft + i * ElementsPage::kStep, y0 = ElementsPage::kTop;
        expectColourNear(pixelAt(image, x0 + 4, y0 + 64), row[i].frame, 10, x0 + 4, y0 + 64,
                         std::string(row[i].what) + ", frame");
        expectColourNear(pixelAt(image, x0 + 8, y0 + 100), row[i].substrate, 10, x0 + 8, y0 + 100,
                         std::string(row[i].what) + ", substrate");
    }
    const int questX = ElementsPage::kLeft + 7 * ElementsPage::kStep + 84, questY = ElementsPage::kTop + 16;
    expectColourNear(pixelAt(image, questX, questY), Rgb{200, 40, 160}, 10, questX, questY, "quest mark");

    // the layout row: no frame word, "noPair", "final", "ghost", "transparency"; none is bound
    // to an element record, so none has a substrate
    const struct {
        const char* what;
        Rgb frame;
    } layoutRow[] = {{"no frame word", blue}, {"noPair", green}, {"final", gray}, {"ghost", orange},
                     {"transparency", kBackground}};
    for (int i = 0; i < 5; ++i) {
        const int x0 = ElementsPage::kLeft + i * ElementsPage::kStep, y0 = ElementsPage::kLayoutTop;
        expectColourNear(pixelAt(image, x0 + 4, y0 + 64), layoutRow[i].frame, 10, x0 + 4, y0 + 64,
                         std::string(layoutRow[i].what) + ", frame");
        expectColourNear(pixelAt(image, x0 + 8, y0 + 100), kBackground, 10, x0 + 8, y0 + 100,
                         std::string(layoutRow[i].what) + ", substrate");
    }
    // "fire" with show_name="0" is the first widget of the row without its name
    auto differing = [image](int a, int b) {
        int n = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 100; ++x) {
                const Rgb p = pixelAt(image, ElementsPage::kLeft + a * ElementsPage::kStep + x, ElementsPage::kLayoutTop + y);
                const Rgb q = pixelAt(image, ElementsPage::kLeft + b * ElementsPage::kStep + x, ElementsPage::kLayoutTop + y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++n;
            }
        return n;
    };
    EXPECT_GT(differing(0, 5), 15) << "the name of the first widget is drawn";
    const int nameless = ElementsPage::kLeft + 5 * ElementsPage::kStep;
    expectColourNear(pixelAt(image, nameless + 4, ElementsPage::kLayoutTop + 64), blue, 10, nameless + 4,
                     ElementsPage::kLayoutTop + 64, "show_name=0, frame");
    EXPECT_NE(readWholeFile(log).find("harness: queued element steam"), std::string::npos) << readWholeFile(log);
    FreeImage_Unload(image);
}

}  // namespace
