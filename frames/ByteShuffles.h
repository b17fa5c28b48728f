#pragma once

// The AVX-512 byte permutes (foundation, byte and word, VBMI) that the 8-bit lookups of the
// frames library use when the processor has them: such code is compiled for them function by
// function with RM_BYTE_SHUFFLES and chosen at run time with HasByteShuffles.

#if defined(__x86_64__)
#define RM_BYTE_SHUFFLES __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Asked of the processor once.
bool HasByteShuffles();
#endif
