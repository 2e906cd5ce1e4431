#include "engine/board/BoardLoadServices.h"

#include "engine/frame/FileLog.h"

void BoardLoadServices::LogLine(bool isError, const std::string& text)
{
    TraceInspectionUnit("PLXBoardInfoSource", text, isError);
}
