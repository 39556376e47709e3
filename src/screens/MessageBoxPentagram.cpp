/*
 * Sets one message text on an otherwise plain message box.
 */
#include "screens/MessageBoxPentagram.h"

MessageBoxPentagram::MessageBoxPentagram() : JMessageBox(std::string()) {
    setText(TextMessage, "NO_ENOUGH_LIGHT");
}
