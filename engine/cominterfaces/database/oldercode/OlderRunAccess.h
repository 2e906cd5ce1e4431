#pragma once
// The database object's work on the older inspection run (navigation, the
// current row, single inspections): one call at a time, on the scan context
// claimed for the calling thread. While a board runs the work is refused
// (logged): the board's thread owns the context.

#include "engine/inspection/legacy/board/ScanContext.h"

#include <mutex>
#include <optional>

namespace kyv::cominterfaces
{

class OlderRunAccess
{
public:
    // `caller` names the method in the log when the work is refused.
    explicit OlderRunAccess(const char* caller);
    bool Granted() const { return claim_.has_value(); }

private:
    std::unique_lock<std::mutex> lock_;
    std::optional<ScanThreadClaim> claim_;
};

} // namespace kyv::cominterfaces
