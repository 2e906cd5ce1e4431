#pragma once
// False fails: a failed location declared good, by the operator or by the
// false-fail check. Its flags move to the saved flags and the event is
// logged in "log/false.log", "log/falsefail.log" and "log/clearfalsefail.log".

#include <string>

// Marks committed record `index` as a logged false fail and logs it; an index
// outside the committed records is refused (logged).
void log_false_fail(const std::string& name, const std::string& type, const std::string& comment,
                    int index);
// Accepts the failure of committed record `index` as false.
void clear_result_error_as_false(int index);
// The same for the combined result named `name`; its index or -1.
int clear_false_fail_by_name(const std::string& name);
// Clears the failure of a named location and logs it: 1, or 0 when it had
// none or is not found.
int log_clear_false_fail(const std::string& name, const std::string& barcode);

namespace kyv::results
{

// A false-fail name as the logs compare it: a "-" at position 1 or 2 as ":".
std::string PanelSeparatorAsColon(std::string name);

} // namespace kyv::results
