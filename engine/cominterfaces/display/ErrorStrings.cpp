// The defect texts, codes and colours the GUI lists by position: entry 0 a
// result without error, then the error bits upwards, as the paste measures'
// display tables give them.

#include "engine/cominterfaces/display/CIDisplay.h"

#include "engine/paste/measure/PasteErrors.h"
#include "engine/paste/measure/PasteMeasure.h"

int CIDisplay::GetErrorStrings(std::vector<std::string>* errorString,
                               std::vector<std::int32_t>* errorCode,
                               std::vector<std::int32_t>* ErrorColour)
{
    *errorString = PasteMeasure::GetErrorTexts(kPasteMeasureKind);
    errorCode->clear();
    for (const int bit : PasteMeasure::GetErrorBits(kPasteMeasureKind))
        errorCode->push_back(bit);
    ErrorColour->clear();
    for (const unsigned colour : PasteMeasure::GetErrorColours(kPasteMeasureKind))
        ErrorColour->push_back(static_cast<std::int32_t>(colour));
    return 0;
}
