/*
 * Lists the collected configuration keys with their values as scrollable text on a black
 * background, masking values whose key looks secret. The keys are gathered once in the
 * constructor, while visibleLines reads the values anew on each draw. The scroll position is the
 * sum of scrollOffset_, which is settled, and dragOffset_, which belongs to the touch in progress.
 * touchUp folds the second into the first, after which update lets the list glide on with a fading
 * velocity_.
 */
#include "gui/MessageBoxDebugCheat.h"

#include <cctype>

#include "graphics/ScalingFont.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/FontManager.h"
#include "gui/GuiServices.h"

const char* const MessageBoxDebugCheat::kLayoutFile = "message_box/message_box_debug_cheat.xml";

MessageBoxDebugCheat::MessageBoxDebugCheat(const std::string& layoutFile) : JMessageBox(layoutFile) {
    const ScreenScale& screen = ScreenScale::instance();
    setFrame(ofRectangle(0, 0, static_cast<float>(screen.logicalWidth),
                         static_cast<float>(screen.logicalHeight)));
    GuiServices::get().collectConfigKeys(std::string(), keys_);
}

MessageBoxDebugCheat::~MessageBoxDebugCheat() = default;

// Splits the key into lower-case words at separators and where a capital follows a small letter,
// and looks for a listed word. "apiToken_2" gives "api", then "token", which matches at the
// underscore. Words must match whole: "kansas_id" is not caught by "sas".
bool MessageBoxDebugCheat::isSecretKey(const std::string& key) {
    static const char* const kNames[] = {"options_pin_code", "pin_code", "social_net_TwitterVerifier"};
    // These names contain none of the words below, so they are compared in full, case included.
    for (const char* name : kNames)
        if (key == name) return true;
    static const char* const kWords[] = {"secret", "password", "passwd", "token", "credential", "sas"};
    std::string word;
    auto secretWord = [&word] {
        for (const char* w : kWords)
            if (word == w) return true;
        return false;
    };
    // The loop runs one step past the end with a made-up underscore, so the last word is tested
    // like the others.
    for (std::size_t i = 0; i <= key.size(); ++i) {
        const unsigned char c = i < key.size() ? static_cast<unsigned char>(key[i]) : '_';
        const bool separator = c == '_' || c == '-' || c == '.' || c == ' ';
        const bool capitalAfterSmall = std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(key[i - 1]));
        if (separator || capitalAfterSmall) {
            if (secretWord()) return true;
            word.clear();
        }
        if (!separator) word.push_back(static_cast<char>(std::tolower(c)));
    }
    return false;
}

std::string MessageBoxDebugCheat::lineFor(const std::string& key, const std::string& value) {
    // The mask has a fixed length and so does not reveal that of the value. An empty value is
    // shown as empty.
    if (isSecretKey(key) && !value.empty()) return key + " = ********";
    return key + " = " + value;
}

void MessageBoxDebugCheat::prepare() {
    JMessageBox::prepare();
    if (Widget* close = findChild("close", true)) {
        ofRectangle frame = close->getFrame();
        // Aligns the button with the right edge, keeping its size: at a logical width of 1024, a
        // button 64 wide gets x 960.
        frame.x = static_cast<float>(ScreenScale::instance().logicalWidth) - frame.width;
        frame.y = 0;
        close->setFrame(frame);
    }
}

void MessageBoxDebugCheat::drawSelf() {
    const ScreenScale& screen = ScreenScale::instance();
    const float height = static_cast<float>(screen.windowHeight);
    ofSetColor(0, 0, 0, 255);
    ofRect(0, 0, static_cast<float>(screen.windowWidth), height);
    ofSetColor(255, 255, 255, 255);
    GuiServices& services = GuiServices::get();
    ScalingFont* font = services.fontManager() ? services.fontManager()->getFont("small") : nullptr;
    if (!font) return;
    for (const Line& line : visibleLines(height))
        font->drawString(line.text, line.x * screen.baseFactor, line.y * screen.baseFactor);
}

std::vector<MessageBoxDebugCheat::Line> MessageBoxDebugCheat::visibleLines(float windowHeight) const {
    std::vector<Line> lines;
    GuiServices& services = GuiServices::get();
    if (!services.hasConfig()) return lines;
    float y = 0;
    for (const std::string& key : keys_) {
        y += 20;
        const float shown = scrollOffset_.y + dragOffset_.y + y;
        // With a window height of 100 and no scrolling, the lines at 20, 40, 60 and 80 are kept
        // and the one at 100 is not. The negated form also drops a position that is not a number.
        if (!(shown > -20 && shown < windowHeight)) continue;
        lines.push_back(Line{lineFor(key, services.configString(key)), scrollOffset_.x + dragOffset_.x, shown});
    }
    return lines;
}

bool MessageBoxDebugCheat::touchDown(const ofPoint& point) {
    const Watch self = watch();
    JMessageBox::touchDown(point);
    if (!self) return true;
    touchStart_ = lastTouch_ = point;
    dragging_ = true;
    // Reports the touch as handled whatever the base class answered.
    return true;
}

void MessageBoxDebugCheat::touchMoved(const ofPoint& point) {
    const Watch self = watch();
    JMessageBox::touchMoved(point);
    if (!self || !dragging_) return;
    // The drag is measured from the start of the touch, the velocity from the previous event. A
    // touch going from y 100 to 130 and then 150 ends with a drag of 50 and a velocity of 20.
    dragOffset_ = ofPoint(point.x - touchStart_.x, point.y - touchStart_.y, 0);
    velocity_ = ofPoint(point.x - lastTouch_.x, point.y - lastTouch_.y, 0);
    lastTouch_ = point;
}

void MessageBoxDebugCheat::touchUp(const ofPoint& point) {
    const Watch self = watch();
    JMessageBox::touchUp(point);
    if (!self) return;
    dragging_ = false;
    // The drag is added before it is cleared, so the sum of both offsets stays the same and the
    // list does not jump on release.
    scrollOffset_ = ofPoint(scrollOffset_.x + dragOffset_.x, scrollOffset_.y + dragOffset_.y, 0);
    dragOffset_ = ofPoint();
}

void MessageBoxDebugCheat::update(double& elapsed) {
    const Watch self = watch();
    JMessageBox::update(elapsed);
    if (!self || dragging_) return;
    const float t = static_cast<float>(elapsed);
    // Longer frames slow the list more: when friction_ times t is 100 the velocity halves, and at
    // t 0 it is unchanged.
    const float decay = 1.0f / (friction_ * t * 0.01f + 1.0f);
    velocity_ = ofPoint(velocity_.x * decay, velocity_.y * decay, 0);
    // a broken frame time must not leave the list at an unusable position
    if (!(velocity_.x == velocity_.x) || !(velocity_.y == velocity_.y)) velocity_ = ofPoint();
    // A velocity of 20 over a frame of 16 moves the list by 16. The self-comparison below fails
    // only for a value that is not a number, in which case the old position stays.
    const ofPoint moved(scrollOffset_.x + velocity_.x * t * 0.05f, scrollOffset_.y + velocity_.y * t * 0.05f, 0);
    if (moved.x == moved.x && moved.y == moved.y) scrollOffset_ = moved;
}
