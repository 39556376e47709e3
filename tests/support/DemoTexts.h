#pragma once
// The demo's texts (data/localization) published for a test while it lives, in the language
// asked for; the texts published before come back at its end.
#include <string>

#include "SourcePaths.h"
#include "app/Localization.h"
#include "utils/Utf8.h"

class DemoTexts {
public:
    DemoTexts() : before_(Localization::instance()), strings_(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN") {
        Localization::setInstance(&strings_);
    }
    ~DemoTexts() { Localization::setInstance(before_); }
    DemoTexts(const DemoTexts&) = delete;
    DemoTexts& operator=(const DemoTexts&) = delete;

    Localization& use(const std::string& language) {
        utf8::CharacterSet characters;
        strings_.setLanguage(language, characters);
        return strings_;
    }

private:
    Localization* before_;
    Localization strings_;
};
