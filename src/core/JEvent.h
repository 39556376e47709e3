#pragma once
// An event whose payload is a JSON text (kind Json), parsed once into a document that the
// event owns and that json() and data() point at (an empty text gives the document of "{}"). A text that does not
// parse still gives a document, which keeps its own error; data() is never null.
#include <string>
#include <vector>

#include "core/Event.h"

class JsonDocument;
class TiXmlElement;

class JEvent : public Event {
public:
    JEvent(const std::string& name, void* sender, const std::string& text);
    ~JEvent() override;
    JEvent(const JEvent&) = delete;
    JEvent& operator=(const JEvent&) = delete;

    JsonDocument* document() const { return document_; }

private:
    JsonDocument* document_;
};

// Reads the "Event" children of `element` in document order: attribute "id" is the event
// name (a child without one, or with an empty one, is skipped), the element text the JSON
// payload. The new events are appended to `out` and belong to the caller, who may dispatch
// each as often as it likes.
void readEventList(const TiXmlElement* element, std::vector<JEvent*>& out, void* sender);

// Dispatches a temporary JEvent "event_element_reaction_failed" with the given payload.
bool postReactionFailed(void* sender, const std::string& text);
