#include "screens/TutorialCondition.h"

#include <tinyxml.h>

#include <string>

#include "utils/StringUtils.h"

TutorialCondition::~TutorialCondition() { stopListening(); }

void TutorialCondition::saveState(TiXmlElement* element) const {
    if (element) element->SetAttribute("state", std::to_string(state_).c_str());
}

void TutorialCondition::loadState(const TiXmlElement* element) {
    const char* text = element ? element->Attribute("state") : nullptr;
    if (!text) return;
    bool whole = false;
    const unsigned value = parseUnsigned(text, whole);
    state_ = whole ? value : 0;
    upToDate_ = false;
}

bool TutorialCondition::check() {
    if (!upToDate_) step();
    return state_ == kFinished;
}

void TutorialCondition::finish() {
    state_ = kFinished;
    upToDate_ = true;
}

bool TutorialCondition::onEvent(Event* /*event*/) {
    upToDate_ = false;
    return false;
}
