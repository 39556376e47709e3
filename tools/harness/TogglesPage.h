#pragma once
// The demo page of the check and radio buttons and of the text field, built from
// "harness_toggles.xml": a name field (DejaVu Sans as the font "body"), a check button and two
// radio buttons of one group. The page confirms every toggle at once and logs:
//   "harness: edit text <text>" after every change of the field's text,
//   "harness: edit enter", "harness: check on|off", "harness: radio <name> on".
#include <memory>

#include "LayoutFilePage.h"
#include "gui/EditWidget.h"
#include "gui/JCheckButton.h"

class TogglesPage : public LayoutFilePage, public EditListener, public JCheckButtonDelegate {
public:
    // Frames in the 1024 x 768 design.
    static constexpr int kFieldX = 100, kFieldY = 100, kFieldW = 400, kFieldH = 60;
    static constexpr int kCheckX = 100, kCheckY = 300, kCheckSize = 80;

    TogglesPage();
    ~TogglesPage() override;

    void setup() override;
    void keyPressed(int key) override;
    void keyReleased(int key) override;

    bool acceptChar(int code) override;
    int32_t maxLength() override;
    void textChanged(EditWidget* edit) override;
    void enterPressed(EditWidget* edit) override;
    void confirmToggle(JCheckButton* button, const ToggleCompletion& completion) override;

protected:
    void beginDrawing() override;
};
