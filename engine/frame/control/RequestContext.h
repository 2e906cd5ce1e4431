#pragma once
// The arguments of the interface call that the running older code serves, so
// that it reads them instead of prompting an operator. A context lives in a
// slot of the thread that serves the call: a worker puts the one it was
// handed while it runs a request; a synchronous method puts its own while it
// calls the older code and clears it before it returns.

#include <cstddef>

struct RequestContext
{
    static constexpr std::size_t kTextSize = 64; // including the terminating NUL

    int argument = 0;
    int reserved = 0;
    char text0[kTextSize] = {};
    char text1[kTextSize] = {};
};

// The calling thread's context, or null.
const RequestContext* GetThreadRequestContext();
// Puts `context` (null clears) in the calling thread's slot; the caller keeps
// it alive while it is there.
void SetThreadRequestContext(const RequestContext* context);

// The context's integer argument; 0 when the thread has none.
int get_request_id();
// Copies text 0 or text 1 of the context into `buffer` (at least
// RequestContext::kTextSize bytes); an empty text when the thread has no
// context or `which` is neither 0 nor 1.
void get_request_text(int which, char* buffer);
