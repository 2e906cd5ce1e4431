#pragma once
// A fuzz target's verdict on an input it must not accept: says what was
// wrong and aborts, so the fuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void FuzzFail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
