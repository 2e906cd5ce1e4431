#pragma once
// Copies an element of the event configuration out of the parsed document
// (see EventActions.h for the copy's shape).

#include "engine/results/events/EventActions.h"

#include <xercesc/dom/DOMElement.hpp>

// Elements nested deeper than this below an Event are not copied: no real
// configuration comes near it, and it keeps a hostile file from exhausting
// the stack of the thread that raises the event.
inline constexpr int kMaxEventNesting = 64;

EventConfigElement CopyEventConfigElement(const xercesc::DOMElement& element, int depth = 0);
