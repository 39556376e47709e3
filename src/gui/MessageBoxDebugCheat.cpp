#include "gui/MessageBoxDebugCheat.h"

#ifdef QZ_DEVELOPER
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
    GuiServices::get().collectConfigKeys(std::string(), keys);
}

MessageBoxDebugCheat::~MessageBoxDebugCheat() = default;

bool MessageBoxDebugCheat::isSecretKey(const std::string& key) {
    std::string lower;
    for (char c : key) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const char* word : {"secret", "password", "passwd", "token", "key", "auth", "private",
                             "cipher", "salt", "pin"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

std::string MessageBoxDebugCheat::lineFor(const std::string& key, const std::string& value) {
    if (isSecretKey(key) && !value.empty()) return key + " = ********";
    return key + " = " + value;
}

void MessageBoxDebugCheat::prepare() {
    JMessageBox::prepare();
    if (Widget* close = findChild("close", true)) {
        ofRectangle frame = close->getFrame();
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
    if (!font || !services.hasConfig()) return;
    float y = 0;
    for (const std::string& key : keys) {
        y += 20;
        const float x = scrollOffset.x + dragOffset.x;
        const float shown = scrollOffset.y + dragOffset.y + y;
        if (!(shown > -20 && shown < height)) continue;
        font->drawString(lineFor(key, services.configString(key)), x * screen.baseFactor,
                         shown * screen.baseFactor);
    }
}

bool MessageBoxDebugCheat::touchDown(const ofPoint& point) {
    const Watch self = watch();
    JMessageBox::touchDown(point);
    if (!self) return true;
    touchStart = lastTouch = point;
    dragging = true;
    return true;
}

void MessageBoxDebugCheat::touchMoved(const ofPoint& point) {
    const Watch self = watch();
    JMessageBox::touchMoved(point);
    if (!self || !dragging) return;
    dragOffset = ofPoint(point.x - touchStart.x, point.y - touchStart.y, 0);
    velocity = ofPoint(point.x - lastTouch.x, point.y - lastTouch.y, 0);
    lastTouch = point;
}

void MessageBoxDebugCheat::touchUp(const ofPoint& point) {
    const Watch self = watch();
    JMessageBox::touchUp(point);
    if (!self) return;
    dragging = false;
    scrollOffset = ofPoint(scrollOffset.x + dragOffset.x, scrollOffset.y + dragOffset.y, 0);
    dragOffset = ofPoint();
}

void MessageBoxDebugCheat::update(double& elapsed) {
    const Watch self = watch();
    JMessageBox::update(elapsed);
    if (!self || dragging) return;
    const float t = static_cast<float>(elapsed);
    const float decay = 1.0f / (friction * t * 0.01f + 1.0f);
    velocity = ofPoint(velocity.x * decay, velocity.y * decay, 0);
    // a broken frame time must not leave the list at an unusable position
    if (!(velocity.x == velocity.x) || !(velocity.y == velocity.y)) velocity = ofPoint();
    const ofPoint moved(scrollOffset.x + velocity.x * t * 0.05f, scrollOffset.y + velocity.y * t * 0.05f, 0);
    if (moved.x == moved.x && moved.y == moved.y) scrollOffset = moved;
}
#endif
