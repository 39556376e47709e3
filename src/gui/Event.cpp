/*
 * Copies the name and keeps both pointers exactly as given.
 */
#include "gui/Event.h"

Event::Event(const std::string& name, void* sender, void* data)
    : name_(name), sender_(sender), data_(data) {}

Event::~Event() = default;
