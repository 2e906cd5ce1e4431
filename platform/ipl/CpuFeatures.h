#pragma once
// Vector units the processor offers beyond the build's baseline, asked once
// per process. Kernels compiled for a wider unit run only where this says yes.

namespace kyv::ipl
{

bool HasAvx2();

// AVX-512 byte/word and vector-length instructions together with VNNI.
bool HasAvx512Vnni();

// AVX-512 byte/word and vector-length instructions together with VBMI (byte
// permutes).
bool HasAvx512Vbmi();

} // namespace kyv::ipl
