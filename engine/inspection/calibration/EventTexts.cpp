/*
 * Keeps one process-wide list of texts behind a mutex, so threads can add, copy and clear
 * concurrently.
 */
#include "engine/inspection/calibration/EventTexts.h"

#include <mutex>

namespace
{

std::mutex textsMutex;
std::vector<std::string> texts;

} // namespace

void push_event_text(const std::string& text)
{
    std::lock_guard lock(textsMutex);
    // With 32 texts held, another push overwrites the 32nd; the first 31 stay.
    if (texts.size() < kMaxEventTexts)
        texts.push_back(text);
    else
        texts.back() = text;
}

std::vector<std::string> event_texts()
{
    std::lock_guard lock(textsMutex);
    return texts;
}

void clear_event_texts()
{
    std::lock_guard lock(textsMutex);
    texts.clear();
}
