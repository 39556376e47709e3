/*
 * Plays a three-point spline on a widget in two half-second frames and checks the position at the
 * middle and the last point, with and without centring.
 */
#include "effects/ActionMoveSpline.h"

#include <gtest/gtest.h>

#include "ActionTestSupport.h"

TEST(ActionMoveSpline, FollowsItsPointsAndCentresWhenAsked) {
    const struct {
        const char* center;
        float dx, dy;   // offset of the position from the curve
    } cases[] = {{"", 0, 0}, {" center=\"0\"", 0, 0}, {" center=\"1\"", -20, -10}};
    for (const auto& c : cases) {
        auto move = actionFromXml<ActionMoveSpline>(
            std::string("<EfxMoveSpline duration=\"1\"") + c.center +
            "><Point coor_x=\"0\" coor_y=\"0\"/><Point coor_x=\"100\" coor_y=\"50\"/>"
            "<Point coor_x=\"200\" coor_y=\"0\"/></EfxMoveSpline>");
        ASSERT_TRUE(move) << c.center;
        ASSERT_EQ(move->points.size(), 3u);
        Widget widget("w");
        // The start at 5, 5 lies off the curve, so a play that added to the old position would
        // miss the expected values.
        widget.setFrame(ofRectangle(5, 5, 40, 20));
        move->bind(nullptr, &widget);
        runFrames(*move, 1, 500);   // the middle point
        EXPECT_NEAR(widget.getPosition().x, 100 + c.dx, 1e-3) << c.center;
        EXPECT_NEAR(widget.getPosition().y, 50 + c.dy, 1e-3) << c.center;
        EXPECT_FALSE(move->isFinished());
        runFrames(*move, 1, 500);
        EXPECT_TRUE(move->isFinished());
        EXPECT_NEAR(widget.getPosition().x, 200 + c.dx, 1e-3) << c.center;
        EXPECT_NEAR(widget.getPosition().y, 0 + c.dy, 1e-3) << c.center;
    }
}
