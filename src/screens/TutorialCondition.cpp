#include "screens/TutorialCondition.h"

#include <tinyxml.h>

#include <string>

#include "utils/StringUtils.h"

TutorialCondition::~TutorialCondition() { stopListening(); }

void TutorialCondition::saveState(TiXmlElement* element) const {
    if (element) element->SetAttribute("state", std::to_string(state).c_str());
}

void TutorialCondition::loadState(const TiXmlElement* element) {
    const char* text = element ? element->Attribute("state") : nullptr;
    if (!text) return;
    bool whole = false;
    const unsigned value = parseUnsigned(text, whole);
    state = whole ? value : 0;
    upToDate = false;
}

bool TutorialCondition::check() {
    if (!upToDate) step();
    return state == kFinished;
}

void TutorialCondition::finish() {
    state = kFinished;
    upToDate = true;
}

bool TutorialCondition::onEvent(Event* /*event*/) {
    upToDate = false;
    return false;
}
