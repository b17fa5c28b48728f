#pragma once

// AllocationProbe: records the largest single allocation made through operator new while it
// is alive, and the bytes of all of them together, so tests can show that counts read from a
// file never drive an allocation: what a read costs follows from what the file holds.

#include <cstddef>

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    size_t Largest() const;
    // Every allocation's size added up; frees are not subtracted.
    size_t Total() const;
    void Reset();
};
