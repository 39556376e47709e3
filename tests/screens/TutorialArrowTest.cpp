// A tutorial's arrow stays out of sight while the play page's hint dialog stands over its page,
// and comes back as the tutorial left it once the dialog is gone.
#include "screens/TutorialArrow.h"

#include <gtest/gtest.h>

#include "gui/Widget.h"

TEST(TutorialArrow, HidesWhileTheHintDialogIsOpenAndComesBackAsTheTutorialLeftIt) {
    Widget page("Groups");
    auto* hints = new Widget("hint_dialog");
    auto* arrow = new TutorialArrow("arrow_group_expand");
    hints->setOwned(true);  // the page deletes them
    arrow->setOwned(true);
    page.addChild(hints, 0, true);
    page.addChild(arrow, 1, true);
    double frame = 100;
    const struct {
        bool dialog;
        bool asked;  // what the tutorial last asked of the arrow
        bool shown;
    } steps[] = {
        {false, true, true},  {true, true, false},   {false, true, true},
        {true, false, false}, {false, false, false},  // hidden by the tutorial while covered
        {true, true, false},  {false, true, true},
    };
    for (const auto& s : steps) {
        hints->setVisible(s.dialog);
        arrow->setVisible(s.asked);
        arrow->update(frame);
        EXPECT_EQ(arrow->isVisible(), s.shown) << "dialog " << s.dialog << ", asked " << s.asked;
    }
}
