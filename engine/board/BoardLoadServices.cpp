/*
 * Passes loader log lines to the inspection-unit trace, error flag included.
 */
#include "engine/board/BoardLoadServices.h"

#include "engine/frame/log/FileLog.h"

void BoardLoadServices::LogLine(bool isError, const std::string& text)
{
    TraceInspectionUnit("PLXBoardInfoSource", text, isError);
}
