/*
 * Writes the entry, step and exit lines of a `TraceScope` through `General::TraceLog`, raising the
 * indent by one on entry and lowering it by one on exit.
 */
#include "gui/runtime/trace/TraceScope.h"

namespace gui
{

void TraceScope::Enter(const char* message, const General::TraceValues& values)
{
    // The baseline for `Leave`: a scope started while another error is already unwinding must not
    // take that error for its own.
    uncaught_ = std::uncaught_exceptions();
    General::TraceLog(name_, 1, QString::fromUtf8(message), values);
}

void TraceScope::Leave() const
{
    // More errors in flight than at entry means that one is leaving this procedure, which counts
    // as an early exit.
    const bool early = early_ || std::uncaught_exceptions() > uncaught_;
    const char* text = nullptr;
    switch (kind_)
    {
    case Procedure::Sub:
        text = early ? "Exiting via Exit Sub" : "Exiting via End Sub";
        break;
    case Procedure::Function:
        text = early ? "Exiting via Exit Function" : "Exiting via End Function";
        break;
    case Procedure::Property:
        text = early ? "Exiting via Exit Property" : "Exiting via End Property";
        break;
    }
    General::TraceLog(name_, -1, QString::fromLatin1(text));
}

void TraceScope::ExitFor() const
{
    General::TraceLog(name_, -1, QStringLiteral("Exiting via Exit For"));
}

void TraceScope::Step(int indentIncrement, const char* message, const General::TraceValues& values)
{
    General::TraceLog(name_, indentIncrement, QString::fromUtf8(message), values);
}

} // namespace gui
