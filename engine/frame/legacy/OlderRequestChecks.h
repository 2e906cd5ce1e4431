#pragma once
// How the older code, running inside an interface request, learns whether it
// should stop and what the request asked: the stop and kill checks and the
// text prompt that takes its answer from the running request.

#include <cstddef>

// Asks the control object, without waiting, whether a stop or kill request is
// pending: a kill request (3) or a failed wait (1) throws
// CControl::WaitOutcome with that value; a stop request gives -1; nothing
// pending (or no control object) 0.
int check_wait_interrupted();
// The same call.
int check_stop_request();

// The older code's text prompt: when the calling thread runs a request whose
// text is not empty, that text goes into answer (answerSize bytes, cut to
// fit); otherwise the console input is asked with the prompt and a non-empty
// typed line goes into answer, else answer keeps its content, the default
// (the engine's mute console types nothing and shows no prompt). 0 when the
// thread runs a request, 1 when it does not.
int get_request_name(const char* prompt, char* answer, std::size_t answerSize);
template <std::size_t N> int get_request_name(const char* prompt, char (&answer)[N])
{
    return get_request_name(prompt, answer, N);
}
