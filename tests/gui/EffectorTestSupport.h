#pragma once
// Helpers for the widget effector tests: loading an effector from an XML text and stepping
// effectors by a frame time.
#include <string>

#include <tinyxml.h>

#include "gui/Effector.h"

template <class T>
void loadFromXml(T& effector, const std::string& xml) {
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    effector.load(doc.RootElement());
}

inline void step(Effector& effector, double ms) { effector.update(ms); }
