/*
 * Plays through one table pointer shared by all instances, so the table must be set before an
 * action is applied for its sound to be heard.
 */
#include "effects/ActionPlaySound.h"

#include "gui/GuiServices.h"
#include "utils/XmlUtils.h"

namespace {
SoundEffects* g_soundTable = nullptr;
}

void ActionPlaySound::setSoundTable(SoundEffects* table) { g_soundTable = table; }

SoundEffects* ActionPlaySound::soundTable() { return g_soundTable; }

void ActionPlaySound::apply(float) {
    // Set before the early return, so that an action with nothing to play still ends and does not
    // hold up a chain.
    finished = true;
    if (sound.empty() || !g_soundTable) return;
    if (voice)
        g_soundTable->playVoiceIfEnabled(sound);
    else
        g_soundTable->playIfEnabled(sound, false);
}

bool ActionPlaySound::load(TiXmlElement* element) {
    Action::load(element);
    sound = getXmlAttribute(element, "sound", "");
    voice = getXmlAttributeInt(element, "voice", 0) != 0;
    return true;
}
