#pragma once
// The GUI's trace into the engine's general log: every procedure reports its
// entry and exit through General::TraceLog, which does nothing while
// `traceEnabled` is False and never fails towards its caller.

#include "gui/runtime/trace/TraceValue.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace gui::General
{

using TraceValues = std::vector<TraceValue>;

// Sends the formatted text to IOptions::GeneralLog of the engine object the
// start-up took (EngineSession); nothing while there is none.
void TraceLog(const char* procedureName, int indentIncrement, const QString& message,
              const TraceValues& values = {});

// The message with its "%" placeholders filled from the values in order; a
// "%" followed by !pattern! formats a number with the pattern.
QString FormatTraceText(const QString& message, const TraceValues& values);

// The pattern between two "!" starting at the 1-based position `start` of
// text, or an empty text.
QString GetPlaceholderFormat(const QString& text, int start);

} // namespace gui::General
