#pragma once
// Developer builds only (QZ_DEVELOPER): a full-screen message box listing every key of the
// configuration store with its current value ("key = value", white on black, font "small"),
// scrolled by dragging with inertia. Values of keys that name a secret (passwords, tokens,
// keys, ciphers) are shown masked. Opened with the layout "message_box/message_box_debug_cheat.xml";
// its "close" button sits at the top right.
#ifdef QZ_DEVELOPER
#include <string>
#include <vector>

#include "gui/JMessageBox.h"

class MessageBoxDebugCheat : public JMessageBox {
public:
    static const char* const kLayoutFile;  // "message_box/message_box_debug_cheat.xml"

    explicit MessageBoxDebugCheat(const std::string& layoutFile = kLayoutFile);
    ~MessageBoxDebugCheat() override;

    void prepare() override;
    void drawSelf() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void update(double& elapsed) override;

    // The line shown for a key: "key = value", the value masked for secret keys.
    static std::string lineFor(const std::string& key, const std::string& value);
    // The key names a secret (its value is never shown).
    static bool isSecretKey(const std::string& key);

    const std::vector<std::string>& getKeys() const { return keys; }
    const ofPoint& getScrollOffset() const { return scrollOffset; }
    const ofPoint& getVelocity() const { return velocity; }
    bool isDragging() const { return dragging; }

private:
    ofPoint touchStart;
    ofPoint lastTouch;
    ofPoint velocity;
    float friction = 1.0f;
    ofPoint scrollOffset;
    ofPoint dragOffset;
    bool dragging = false;
    std::vector<std::string> keys;
};
#endif
