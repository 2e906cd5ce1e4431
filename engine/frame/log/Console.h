#pragma once
// The older code's console: its printed lines go to the operator's message
// list in the GUI. The list itself lives on the other side of a sink; the
// rules of the list (a fixed number of lines, the oldest dropped, the newest
// selected) are kept here, in CMessageListBox.

#include <memory>
#include <mutex>
#include <string>

// Where the message list's lines go (the GUI's list, across the bus).
class MessageListSink
{
public:
    virtual ~MessageListSink() = default;
    // The number of lines the list holds now; asked when the sink is attached.
    virtual int LineCount() = 0;
    // Removes the first line when removeFirst, appends text as the last line,
    // then selects line selectedLine (0-based).
    virtual void AppendLine(const std::string& text, bool removeFirst, int selectedLine) = 0;
};

class CMessageListBox
{
public:
    CMessageListBox(std::shared_ptr<MessageListSink> window, int maxLines);

    void SetWindow(std::shared_ptr<MessageListSink> window);
    // Line feeds in text become spaces.
    void AddLine(const std::string& text);

private:
    std::shared_ptr<MessageListSink> m_window;
    int m_maxLines;
    int m_lineCount = 0;
    bool m_full = false;
    std::mutex m_mutex;
};

// The engine's one message list box (held for the global information object;
// null until the frame builds it, and then nothing is shown).
void SetMessageListBox(std::shared_ptr<CMessageListBox> box);
std::shared_ptr<CMessageListBox> GetMessageListBox();

// Formats a line (up to 2047 characters) for the message list; returns 1.
int ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows text as it stands (a "%" in it is no format).
int ConsolePuts(const char* text);
// Writes one character to the process's terminal, when it has one.
void con_putch(int character);
// The older code's screen refresh: nothing to do.
void do_nothing();
// The older code's key read (ConsoleInput.h): waits for a key; -1 when no key
// can come, which is always so in the engine.
int console_getch();
