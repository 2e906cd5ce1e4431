/*
 * Forwards paste drawing to the engine's display, holding the mutex shared with the inspectors for
 * one operation at a time. The lock ends with each method, so a sequence such as SetColour and
 * DrawLine is not one unit.
 */
#include "engine/inspection/unit/engineunit/DisplayForPaste.h"

#include "engine/image/CHistogram.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/inspection/inspector/InspectorDisplayMutex.h"

void DisplayForPaste::SetColour(int index)
{
    std::lock_guard lock(InspectorDisplayMutex());
    display_.SetColour(index);
}

void DisplayForPaste::DrawPoint(int x, int y)
{
    std::lock_guard lock(InspectorDisplayMutex());
    display_.DrawPoint(x, y);
}

void DisplayForPaste::DrawLine(int x1, int y1, int x2, int y2)
{
    std::lock_guard lock(InspectorDisplayMutex());
    display_.DrawLine(x1, y1, x2, y2);
}

void DisplayForPaste::DrawBox(int x1, int y1, int x2, int y2)
{
    std::lock_guard lock(InspectorDisplayMutex());
    display_.DrawBox(x1, y1, x2, y2);
}

// The histogram draws itself on the frame's display, which is this one.
void DisplayForPaste::DrawHistogram(CHistogram& histogram, int x, int y)
{
    // display_ is not used here, so the lock is what keeps the histogram's own drawing apart from
    // the operations of other threads.
    std::lock_guard lock(InspectorDisplayMutex());
    histogram.Draw(x, y);
}

void DisplayForPaste::Clear()
{
    std::lock_guard lock(InspectorDisplayMutex());
    display_.Clear();
}

// The display has one text size for both directions.
void DisplayForPaste::SetFontScale(int x, int /*y*/)
{
    // Only x counts: SetFontScale(2, 3) sets text size 2.
    std::lock_guard lock(InspectorDisplayMutex());
    display_.SetTextSize(x);
}

void DisplayForPaste::DrawText(int x, int y, const std::string& text)
{
    std::lock_guard lock(InspectorDisplayMutex());
    display_.DrawText(x, y, text.c_str());
}

void DisplayForPaste::Refresh()
{
    std::lock_guard lock(InspectorDisplayMutex());
    display_.Refresh();
}
