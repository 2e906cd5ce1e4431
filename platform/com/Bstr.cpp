/*
 * Text is cut at its first zero, then made valid UTF-8.
 */
#include "platform/com/Bstr.h"

#include "platform/com/Text.h"

namespace kyv::com
{

Bstr::Bstr(std::string_view text) : text_(ToUtf8Text(UpToFirstZero(text))) {}

} // namespace kyv::com
