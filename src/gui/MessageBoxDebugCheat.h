#pragma once
// A full-screen message box listing every key of the configuration store with its current
// value ("key = value", white on black, font "small"), scrolled by dragging with inertia.
// Only the developer code panel opens it, so only a developer build's program holds it; the
// tests build it always. Values of secrets (the social tokens and secrets, the PIN code,
// passwords, the cloud-store keys) are shown masked. Opened with the layout
// "message_box/message_box_debug_cheat.xml"; its "close" button sits at the top right.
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
    // The key names a secret (its value is never shown): one of a few exact names, or a key
    // holding one of the words secret, password, passwd, token, credential or sas (words
    // separated by "_", "-", "." or a change from a small to a capital letter; any case).
    static bool isSecretKey(const std::string& key);

    // A line the next drawing shows: its text and where it goes, in design units.
    struct Line {
        std::string text;
        float x = 0, y = 0;
    };
    // The lines inside the view for a window of that height (physical pixels): every key
    // whose line lies strictly between -20 and the height.
    std::vector<Line> visibleLines(float windowHeight) const;

    const std::vector<std::string>& getKeys() const { return keys_; }
    const ofPoint& getScrollOffset() const { return scrollOffset_; }
    const ofPoint& getVelocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }

private:
    ofPoint touchStart_;
    ofPoint lastTouch_;
    ofPoint velocity_;
    float friction_ = 1.0f;
    ofPoint scrollOffset_;
    ofPoint dragOffset_;
    bool dragging_ = false;
    std::vector<std::string> keys_;
};
