/*
 * Asks the processor once, on first call, whether it has all three AVX-512 parts that
 * RM_BYTE_SHUFFLES code needs.
 */
#include "frames/ByteShuffles.h"

#if defined(__x86_64__)
bool HasByteShuffles() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
               __builtin_cpu_supports("avx512vbmi") != 0;
    }();
    return has;
}
#endif
