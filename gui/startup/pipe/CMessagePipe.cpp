/*
 * Receives the engine's general messages through an event sink and reacts in one of three ways: a
 * call to the board-loaded link, a list selection, or a message box. Initialise has to run first,
 * since it creates the engine object that both delivers the events and takes the answers. The sink
 * converts the arguments and passes them to OnGeneralMessage, which picks the reaction and replies
 * before it returns. A list question is answered whatever its asynchronous flag says; the other
 * two kinds are answered only when the flag is off.
 */
#include "gui/startup/pipe/CMessagePipe.h"

#include "Veskor/VeskorEventBases.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"

#include <QRegularExpression>

namespace gui
{

namespace
{
// Sent as the answer to a list question when nothing was selected or the selection link is not
// found.
constexpr int kNoEntrySelected = -1;

} // namespace

class CMessagePipe::Events final : public kyv::bus::forward::IEventSetSink
{
public:
    explicit Events(CMessagePipe& pipe) : pipe_(pipe) {}
    HRESULT EvGeneralMessage(::MessageType type, ::MessageStyle category, VARIANT_BOOL asynchronous,
                             std::int32_t displayTime, const kyv::com::Bstr& messageString,
                             std::int32_t iconResourceId,
                             const kyv::com::Bstr& information) override
    {
        RunGuarded("CMessagePipe", "theKt4_EvGeneralMessage",
                   [&]
                   {
                       // VARIANT_TRUE is -1, not 1, so the flag is compared with VARIANT_FALSE to
                       // get a plain bool.
                       pipe_.OnGeneralMessage(type, category, asynchronous != VARIANT_FALSE,
                                              displayTime, FromEngineText(messageString),
                                              iconResourceId, FromEngineText(information));
                   });
        return S_OK;
    }

private:
    CMessagePipe& pipe_;
};

CMessagePipe::CMessagePipe() : events_(std::make_unique<Events>(*this)), box_(MessageBox::Create())
{
}

CMessagePipe::~CMessagePipe()
{
    // Members are destroyed in reverse order, so events_ goes before engine_. Disconnecting here
    // keeps the engine object from holding a pointer to a destroyed sink. engine_ is null when
    // Initialise never ran.
    if (engine_)
        engine_->ConnectEvents(nullptr, {});
}

void CMessagePipe::Initialise()
{
    TraceScope trace("CMessagePipe::Initialise", Procedure::Sub);
    engine_ = Engine().CreateObject();
    engine_->ConnectEvents(events_.get(), QStringLiteral("CMessagePipe"));
}

QString CMessagePipe::ReplaceStringIds(const QString& text)
{
    // One to five digits are accepted, so "~~123456~~" is not a marker and stays in the text.
    static const QRegularExpression marked(QStringLiteral("~~(\\d{1,5})~~"));
    QString result;
    // Start of the text not yet copied. For "A ~~28~~ B" the loop copies "A ", adds text 28 and
    // moves this to 8; the return then adds " B". Inserted texts are not searched for further
    // markers.
    qsizetype from = 0;
    for (auto it = marked.globalMatch(text); it.hasNext();)
    {
        const auto match = it.next();
        result += text.mid(from, match.capturedStart() - from);
        const auto replacement = LoadText(match.captured(1).toInt());
        result += replacement ? *replacement : match.captured();
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}

int CMessagePipe::BoxFlags(int messageType, int messageStyle, bool asynchronous)
{
    // The button set and the icon occupy separate bits, as in the Windows MessageBox flags, so
    // they can be combined with OR: a yes/no question gives 4 | 0x20 = 0x24. An unlisted type
    // falls back to a lone OK button, an unlisted style to the information icon.
    int flags = 0;
    switch (messageType)
    {
    case kyvMsgOKCancel:
        flags = 1;
        break;
    case kyvMsgYesNo:
        flags = 4;
        break;
    case kyvMsgYesNoCancel:
        flags = 3;
        break;
    case kyvMsgRetryCancel:
        flags = 5;
        break;
    case kyvMsgNone:
        flags = box::kNoButtons;
        break;
    default: // kyvMsgOK
        flags = 0;
        break;
    }
    switch (messageStyle)
    {
    case kyvMsgCritical:
        flags |= 0x10;
        break;
    case kyvMsgExclamation:
        flags |= 0x30;
        break;
    case kyvMsgQuestion:
        flags |= 0x20;
        break;
    case kyvMsgCustom:
        flags |= box::kPicture;
        break;
    default: // kyvMsgInformation
        flags |= 0x40;
        break;
    }
    if (asynchronous)
        flags |= box::kModeless;
    return flags;
}

int CMessagePipe::ResponseOf(int boxAnswer)
{
    // The answers are numbered like the Windows message box results. Abort is folded into cancel
    // and Ignore into OK; a number outside 1 to 7 becomes the error response.
    switch (boxAnswer)
    {
    case 1:
        return kyvMsgRespOK;
    case 2:
    case 3: // Abort
        return kyvMsgRespCancel;
    case 4:
        return kyvMsgRespRetry;
    case 5: // Ignore
        return kyvMsgRespOK;
    case 6:
        return kyvMsgRespYes;
    case 7:
        return kyvMsgRespNo;
    default:
        return kyvMsgRespError;
    }
}

void CMessagePipe::OnGeneralMessage(int type, int category, bool asynchronous, int displayTime,
                                    const QString& message, int iconResourceId,
                                    const QString& information)
{
    TraceScope trace("CMessagePipe::theKt4_EvGeneralMessage", Procedure::Sub,
                     "Entering with parameters (%, %, %, %, %, %, %)", type, category, asynchronous,
                     displayTime, message, iconResourceId, information);
    const StartupClient engine(*engine_);
    if (message == QLatin1String("BoardLoaded"))
    {
        if (BoardLoadedLink* refresh = SeamOf<BoardLoadedLink>().Find())
            refresh->BoardLoaded();
        else
            trace.Step(0, "BoardLoaded: no engineer window to refresh");
        // The notice is acknowledged even when no window took it, because a synchronous message
        // expects an answer.
        if (!asynchronous)
            engine.AnswerMessage(kyvMsgRespOK);
        return trace.Exit();
    }
    // Tested before any marker is replaced, so the list items reach the selection exactly as the
    // engine sent them.
    if (message.startsWith(u'#'))
    {
        AskListQuestion(message);
        return trace.Exit();
    }
    int flags = BoxFlags(type, category, asynchronous);
    std::optional<QPixmap> picture;
    if (category == kyvMsgCustom)
    {
        picture = ProgramPicture(iconResourceId);
        if (!picture) // a picture the program does not have: the information icon
            flags = (flags & ~box::kPicture) | 0x40;
    }
    QString key;
    // A negative display time is passed as 0. The picture pointer is null unless a custom picture
    // was found, which matches the picture flag corrected above.
    const int answer = box_->MsgBoxEx(ReplaceStringIds(message), flags, QString(), QString(), 0,
                                      key, displayTime > 0 ? displayTime : 0,
                                      picture ? &*picture : nullptr, ReplaceStringIds(information));
    if (!asynchronous)
        engine.AnswerMessage(ResponseOf(answer));
}

void CMessagePipe::AskListQuestion(const QString& message)
{
    TraceScope trace("CMessagePipe::AskListQuestion", Procedure::Sub);
    QStringList items;
    // Dropping empty pieces removes the blank item that the leading "#" would give: "#12#15"
    // becomes "12" and "15".
    for (const QString& piece : message.split(u'#'))
        if (!piece.isEmpty())
            items << piece;
    std::optional<int> selected;
    if (ReportSelectionLink* selection = SeamOf<ReportSelectionLink>().Find())
        selected = selection->RepNumberSelect(items);
    else
        trace.Step(0, "list question: the report selection is not available");
    // An answer is sent on both paths, with or without a selection link, so the question does not
    // stay open.
    StartupClient(*engine_).AnswerListQuestion(selected.value_or(kNoEntrySelected));
}

} // namespace gui
