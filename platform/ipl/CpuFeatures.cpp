/*
 * Tells kernels which vector units they may use, from flags read once at the first question. On
 * processors other than x86-64 the answer is no throughout.
 */
#include "platform/ipl/CpuFeatures.h"

namespace kyv::ipl
{

#if defined(__x86_64__)

namespace
{

struct Features
{
    bool avx2 = false;
    bool avx512Vnni = false;
    bool avx512Vbmi = false;
};

const Features& MachineFeatures()
{
    // A local static is set up exactly once, even when several threads ask first at the same time.
    static const Features features = []
    {
        // A static initialiser may ask before the compiler's runtime has filled in its processor
        // data, so that is done here first.
        __builtin_cpu_init();
        Features f;
        f.avx2 = __builtin_cpu_supports("avx2") != 0;
        f.avx512Vnni = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                       __builtin_cpu_supports("avx512vnni");
        f.avx512Vbmi = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                       __builtin_cpu_supports("avx512vbmi");
        return f;
    }();
    return features;
}

} // namespace

bool HasAvx2()
{
    return MachineFeatures().avx2;
}
bool HasAvx512Vnni()
{
    return MachineFeatures().avx512Vnni;
}
bool HasAvx512Vbmi()
{
    return MachineFeatures().avx512Vbmi;
}

#else

bool HasAvx2()
{
    return false;
}
bool HasAvx512Vnni()
{
    return false;
}
bool HasAvx512Vbmi()
{
    return false;
}

#endif

} // namespace kyv::ipl
