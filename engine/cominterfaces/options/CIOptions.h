#pragma once
// The IOptions implementation object (interface place 9): the GUI's trace
// into the general log and its log level, the inspection graphics mode, the
// error-image and action-on-failure options, and the board settings values.
// Each body runs in the generated request frame, only when admitted.

#include "Veskor/IOptionsOperations.h"

#include <string>
#include <vector>

class CIOptions : public kyv::comobject::IOptionsOperations
{
public:
    using IOptionsOperations::IOptionsOperations;

    int GetInspGraphicsMode(int* mode) override;
    int SetInspGraphicsMode(int mode) override;
    // The loaded unit's limit while it is initialised; otherwise the output
    // is left as it came.
    int GetMaxAllowedErrors(int* maxAllowedErrors) override;
    int GetMaxSavedErrorImages(int* maxSavedErrorImages) override;
    int SetMaxSavedErrorImages(int maxSavedErrorImages) override;
    // Set: action on failure without immediate action (2) or with it (0).
    // Get: whether it is without.
    int GetSetAOFEnabled(bool* aofEnabled, bool set) override;
    // One GUI line of the general log ("vb", the GUI level), the indent
    // increment as its direction.
    int GeneralLog(const std::string& functionName, int indentIncrement,
                   const std::string& userString) override;
    int GetGeneralLogLevel(int* logLevel) override;
    // Replaces the log mask; opening a closed log rotates the old one.
    int SetGeneralLogLevel(int logLevel) override;
    int GetProXMLValues(std::vector<std::string>* tags, std::vector<std::string>* values) override;
    int IsPyramidFileEnabled(bool* pyramidEnabled) override;
};
