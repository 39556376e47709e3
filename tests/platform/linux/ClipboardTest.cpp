/*
 * Checks that a clipboard made without the system's own gives back the last text that was not
 * empty, UTF-8 included.
 */
#include <gtest/gtest.h>

#include "platform/linux/Clipboard.h"

TEST(Clipboard, KeepsTheLastTextInProcess) {
    Clipboard clipboard(false);
    EXPECT_FALSE(clipboard.usesSystem());
    EXPECT_EQ(clipboard.getText(), "");
    clipboard.setText("first");
    clipboard.setText("Ünïcode text");
    EXPECT_EQ(clipboard.getText(), "Ünïcode text");
    clipboard.setText("");
    EXPECT_EQ(clipboard.getText(), "Ünïcode text") << "an empty text changes nothing";
}
