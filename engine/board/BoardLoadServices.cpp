#include "engine/board/BoardLoadServices.h"

#include <iomanip>
#include <sstream>

#include "engine/frame/FileLog.h"
#include "engine/frame/Log.h"

void BoardLoadServices::LogLine(bool isError, const std::string& text)
{
    std::ostringstream line;
    line << std::left << std::setw(20) << "PLXBoardInfoSource" << " " << text;
    if (theInspectionUnitLog.is_open() && theInspectionUnitLog.good())
    {
        theInspectionUnitLog << line.str();
        if (isError)
        {
            theInspectionUnitLog << LogErrorEndl;
        }
        else
        {
            theInspectionUnitLog << LogEndl;
        }
        return;
    }
    AppendLogHistory(line.str() + (isError ? " [Error]   <--------------" : ""));
}
