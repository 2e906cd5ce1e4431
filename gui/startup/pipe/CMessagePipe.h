#pragma once
// The message pipe: the engine's questions and notices (EvGeneralMessage)
// shown in the GUI's message box on an engine object of the pipe's own. GUI
// string ids between "~~" markers become their texts; the message type
// chooses the buttons, the style the icon, the display time the time-out; an
// asynchronous message is a box whose answer nobody waits for. The answer
// of a question goes back with IKT4::MessagePipeResponse. A text beginning
// with "#" is a list question (answered with MessagePipeBigResponse), and
// "BoardLoaded" tells the engineer window that a board program was loaded.
//
// Unlike the other engine-event handlers, the pipe shows its box and answers
// the engine from inside the event, also while a call of the GUI waits: the
// engine may hold the very call the GUI waits on until it has the answer.

#include "gui/runtime/engine/EngineObject.h"

#include <QString>

#include <memory>

namespace gui
{

class MessageBox;

class CMessagePipe
{
public:
    CMessagePipe();
    ~CMessagePipe();
    CMessagePipe(const CMessagePipe&) = delete;
    CMessagePipe& operator=(const CMessagePipe&) = delete;

    // Creates the pipe's engine object with its events connected.
    void Initialise();

    // The text with every "~~id~~" replaced by the string's text in the
    // current language (a missing id stays as it is).
    static QString ReplaceStringIds(const QString& text);
    // The message box flags of a message's type, style and asynchronous flag.
    static int BoxFlags(int messageType, int messageStyle, bool asynchronous);
    // The MessageResponse of a box's answer.
    static int ResponseOf(int boxAnswer);

private:
    class Events;
    void OnGeneralMessage(int type, int category, bool asynchronous, int displayTime,
                          const QString& message, int iconResourceId, const QString& information);
    void AskListQuestion(const QString& message);

    std::shared_ptr<EngineObject> engine_;
    std::unique_ptr<Events> events_;
    std::shared_ptr<MessageBox> box_;
};

} // namespace gui
