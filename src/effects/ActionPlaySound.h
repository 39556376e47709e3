#pragma once
// Plays one sound by name ("EfxPlaySound") as soon as its delay has passed, then is finished
// at once; it plays again after each reset. A voice plays from the voice table when voices
// are switched on, any other sound from the effect table when sounds are switched on (the
// switches of the sound table, which the application keeps in step with "options_voice" and
// "options_sound"). Without a sound table, or with an empty name, nothing plays.
// XML: "sound" (empty), "voice" (int, 0).
#include <string>

#include "effects/Action.h"

class SoundEffects;

class ActionPlaySound : public Action {
public:
    ActionPlaySound() = default;

    void apply(float eased) override;
    bool load(TiXmlElement* element) override;

    // The table every sound action plays through; null (the start) plays nothing. Not owned;
    // the application sets it once its table exists and clears it before the table goes.
    static void setSoundTable(SoundEffects* table);
    static SoundEffects* soundTable();

    std::string sound;
    bool voice = false;
};
