/*
 * Replaces the program's global operator new so that, while an AllocationProbe exists, every
 * request's size is added to a total and the largest is kept. The counters are atomics shared by
 * all probes and threads.
 */
#include "AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_armed{false};
std::atomic<size_t> g_largest{0};
std::atomic<size_t> g_total{0};

}  // namespace

AllocationProbe::AllocationProbe() {
    Reset();
    g_armed = true;
}

AllocationProbe::~AllocationProbe() {
    g_armed = false;
}

size_t AllocationProbe::Largest() const {
    return g_largest;
}

size_t AllocationProbe::Total() const {
    return g_total;
}

void AllocationProbe::Reset() {
    g_largest = 0;
    g_total = 0;
}

// The replaced global allocation functions of this test program.
void* operator new(size_t size) {
    if (g_armed) {
        g_total += size;
        size_t seen = g_largest;
        // On failure compare_exchange_weak reloads seen, so the loop retries until largest is at
        // least size; a smaller size never writes.
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
