#pragma once
// The wheel of fortune: a page with a wheel of eight sectors, a pointer over it and the spin
// buttons. A spin costs "fortune_spin_price" mana, or is free once "fortune_free_spin_cooldown"
// seconds have passed since the last free one. The goods on the wheel come from the JSON table
// "fortune_wheel_slots" (one member per slot, names may repeat, read in order, at most
// kMaxTableMembers): "appear_prob" weighs a slot for a place on the wheel, "choose_prob" is its
// budget of wins per cycle of "fortune_spin_size" spins. The winner is drawn from the budgets
// left, so every slot comes up exactly its budget per cycle; the wheel then turns to it with an
// eased motion while the pointer ticks over the pegs, and 1000 ms after it stopped the goods
// go through the reward box. "_JACKPOT_" collects a star (three pay "mana3"), "_CHEST_" gives
// its bonus pack, "_SPIN_" gives a free spin at once. Goods the player cannot receive (the
// permanent repetition blocker while it is on) are neither put on the wheel nor drawn; once won
// for good, another slot takes their sector.
//
// Counters are kept per slot name and quantity in "fortune_save_counter"; a changed table
// starts a new cycle at the next preparation. A wheel without slots (empty or unreadable table)
// offers no spin. The slot a spin is going to give is stored when the spin starts
// ("fortune_pending_win") and given at the next preparation when the page did not get to
// finish the spin (the program ended while the wheel turned).
//
// The page has a random generator of its own, seeded with the current time at each
// preparation; the process-wide one is left alone. Main thread only.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/DialogDelegate.h"
#include "gui/JButton.h"
#include "gui/Layout.h"
#include "base/Random.h"

class BonusPack;
class Config;

struct FortuneSlot {
    std::string name;
    int quantity = 0;
    int appearProb = 0;
    int chooseProb = 0;
    int counter = 0;
    // The counter's key: name, "_" and the quantity as unsigned decimal ("mana_30").
    std::string counterKey() const;
};

// An index drawn by integer weight (zero and negative weights are never drawn); -1 when the
// weights add up to nothing or no index matches.
int fortuneWeightedChoice(const std::vector<int>& weights, QzRandom& random);
// a + (b - a) x (1 + sin(pi x (x^0.36 - 0.5))) / 2, in single precision.
float fortuneSpinEase(float a, float b, float x);

class MessageBoxFortune : public Layout, public JButtonDelegate, public DialogDelegate {
public:
    static constexpr std::size_t kMaxTableMembers = 100;
    static constexpr int kSectors = 8;
    // Wheel time per step; 30 steps make one frame's 16.67 ms, whatever the real frame time.
    static constexpr double kStepMs = 0.5555555845300356;
    static constexpr int kStepsPerFrame = 30;
    static const char* const kPendingWinKey;  // "fortune_pending_win"

    MessageBoxFortune();
    ~MessageBoxFortune() override;

    // Layout's loading; the countdown format is the text of the Label "countdown" through the
    // texts ("Free spin in %s" without that Label).
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // Builds the wheel (table, jackpot prices, stars, slots, sectors); gives a spin the page
    // did not finish.
    void prepare() override;
    // Layout's update, the spin buttons, then 30 steps of the spin while it runs.
    void update(double& elapsed) override;
    // "back" pays a collected jackpot and goes back; nothing else is handled.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    // JButtonDelegate: "spin", "spin_free"; every click posts "event_fortune_spin".
    void buttonPressed(JButton* button) override {}
    void buttonClicked(JButton* button) override;
    // DialogDelegate of the no-mana box: nothing to do.
    void dialogShown(Dialog* dialog, int value) override {}
    void dialogClosed(Dialog* dialog, int value) override {}

    // --- the steps, open for tests ----------------------------------------------------
    void refreshSpinButtons();
    void setJackpotStars(int stars);
    // Fills the sectors by the slots' appear weights; goods the player cannot receive now
    // (the permanent blocker already on) take a sector only when nothing else is left.
    void chooseWheelSlots();
    void arrangeWheel();
    // Sectors whose goods the player can no longer receive (just won for good) take another
    // slot of the table, drawn as at preparation; the slot left goes back to the table.
    void replaceUnreceivableSlots();
    // Loads the wheel slots' counters (missing: 0) or saves them; the sum of their counters (held
    // within the range of an int).
    int syncSlotCounters(bool save);
    void resetProgress();
    // Index of the winning wheel slot, drawn among the slots whose goods the player can
    // receive now; -1 without slots.
    int chooseWinningSlot();
    void startSpin();
    void stepSpin(double ms);
    void playWinAnimation();
    void finishSpin();
    void payJackpot();

    const std::vector<FortuneSlot>& getWheelSlots() const { return wheelSlots_; }
    const std::vector<FortuneSlot>& getDefinitions() const { return definitions_; }
    const std::array<int, kSectors>& getPositions() const { return positions_; }
    int getChosenSlot() const { return chosen_; }
    bool isSpinning() const { return spinning_; }
    bool isLanded() const { return landed_; }
    float getAngle() const { return angle_; }
    float getTargetAngle() const { return target_; }
    float getStartAngle() const { return start_; }
    float getPointerAngle() const { return pointerAngle_; }
    float getPointerVelocity() const { return pointerVelocity_; }
    double getDuration() const { return duration_; }
    int getJackpotStars() const { return stars_; }
    int getJackpotMana(int stars) const { return stars >= 1 && stars <= 3 ? jackpotMana_[stars - 1] : 0; }
    const std::string& getChestPack() const { return chestPack_; }
    uint32_t getSpinCount() const { return spinCount_; }
    bool isFreeSpinAvailable() const { return freeSpin_; }
    const std::string& getCountdownFormat() const { return countdownFormat_; }
    QzRandom& random() { return random_; }

private:
    static Config* config();
    static int64_t nowSeconds();
    // The table member texts read into definitions_ (bounded).
    void parseTable(const std::string& text);
    // Index into definitions_ drawn by appear weight among the goods the player can receive
    // (the first such when no weight is left, else 0); -1 when empty.
    int drawDefinition();
    // Shows the wheel slot i in its sector.
    void showSector(std::size_t i);
    // Gives the goods of a won slot and posts "event_fortune_action".
    void grantWin(const FortuneSlot& won);
    // Counters of every slot kept in "fortune_save_counter".
    static std::map<std::string, int> loadCounterMap();
    static void storeCounterMap(const std::map<std::string, int>& counters);
    // Gives a spin stored by startSpin that never reached finishSpin.
    void grantPendingWin();
    void showReward(const BonusPack* pack);
    float randomFraction();

    std::vector<FortuneSlot> definitions_;
    std::vector<FortuneSlot> table_;  // the whole parsed table, for a pending win
    std::vector<FortuneSlot> wheelSlots_;
    std::array<int, kSectors> positions_{};
    Ref<Widget> wheel_;
    Ref<Widget> arrow_;
    float angle_ = 0, previousAngle_ = 0, start_ = 0, target_ = 0;
    bool spinning_ = false, landed_ = false;
    int chosen_ = -1;
    double elapsed_ = 0, duration_ = 0;
    float pointerAngle_ = 0, pointerVelocity_ = 0;
    int stars_ = 0;
    std::array<int, 3> jackpotMana_{};
    std::string chestPack_;
    uint32_t spinCount_ = 0, cycleSize_ = 0;
    bool freeSpin_ = false;
    std::string countdownFormat_ = "Free spin in %s";
    // The text keys the sectors' "slot_name" Labels came with, by "<sector>/<slot name>": the
    // Labels show them in their number's form.
    std::map<std::string, std::string> slotNameKeys_;
    std::unique_ptr<BonusPack> rewardPack_;
    QzRandom random_;
};
