/*
 * Formatted text goes from ConsolePrintf through the shared CMessageListBox to its sink. One mutex
 * guards the pointer to the box, another the box's own sink and line count. Text printed before a
 * box is set, or while the box has no sink, is dropped, not kept for later.
 */
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"

#include "engine/frame/log/LogWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace
{

std::mutex theBoxMutex;
std::shared_ptr<CMessageListBox> theBox;

constexpr std::size_t kConsoleTextRoom = 2047;

} // namespace

CMessageListBox::CMessageListBox(std::shared_ptr<MessageListSink> window, int maxLines)
    : m_window(std::move(window)), m_maxLines(maxLines)
{
}

void CMessageListBox::SetWindow(std::shared_ptr<MessageListSink> window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_window = std::move(window);
    if (m_window)
    {
        m_lineCount = m_window->LineCount();
        m_full = m_lineCount > m_maxLines;
    }
    else
    {
        m_lineCount = 0;
        m_full = false;
    }
}

void CMessageListBox::AddLine(const std::string& text)
{
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    // The lock stays held during the sink's AppendLine, so a sink that calls back into this box
    // would deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_window)
        return;
    // From an empty list with m_maxLines 3, the first three lines select 0, 1 and 2 and the third
    // sets m_full; the fourth drops the oldest and selects 2 again.
    if (m_full)
    {
        m_window->AppendLine(line, true, m_maxLines - 1);
        return;
    }
    m_window->AppendLine(line, false, m_lineCount);
    ++m_lineCount;
    if (m_lineCount >= m_maxLines)
        m_full = true;
}

void SetMessageListBox(std::shared_ptr<CMessageListBox> box)
{
    std::lock_guard<std::mutex> lock(theBoxMutex);
    theBox = std::move(box);
}

std::shared_ptr<CMessageListBox> GetMessageListBox()
{
    // The returned copy keeps the box alive for its caller even if SetMessageListBox replaces it
    // meanwhile.
    std::lock_guard<std::mutex> lock(theBoxMutex);
    return theBox;
}

int ConsolePrintf(const char* format, ...)
{
    if (!format)
        return 1;
    // Without a message list the line goes nowhere: it is not even made.
    const std::shared_ptr<CMessageListBox> box = GetMessageListBox();
    if (!box)
        return 1;
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatLogText(kConsoleTextRoom, format, arguments);
    va_end(arguments);
    box->AddLine(text.c_str());
    return 1;
}

int ConsolePuts(const char* text)
{
    return ConsolePrintf("%s", text ? text : "");
}

void con_putch(int character)
{
    if (::isatty(STDOUT_FILENO))
    {
        std::putchar(character);
        std::fflush(stdout);
    }
}

void do_nothing() {}

int console_getch()
{
    return console_input().ReadKey();
}
