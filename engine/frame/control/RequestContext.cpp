#include "engine/frame/control/RequestContext.h"

#include <cstring>

namespace
{

thread_local const RequestContext* threadContext = nullptr;

} // namespace

const RequestContext* GetThreadRequestContext()
{
    return threadContext;
}

void SetThreadRequestContext(const RequestContext* context)
{
    threadContext = context;
}

int get_request_id()
{
    return threadContext ? threadContext->argument : 0;
}

void get_request_text(int which, char* buffer)
{
    if (!buffer)
        return;
    buffer[0] = '\0';
    if (!threadContext || (which != 0 && which != 1))
        return;
    const char* text = which == 0 ? threadContext->text0 : threadContext->text1;
    // The context's texts may lack their NUL: copy at most one less than the
    // field and end the copy ourselves.
    const std::size_t length = ::strnlen(text, RequestContext::kTextSize - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}
