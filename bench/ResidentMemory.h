#pragma once

// The process's resident memory, for benchmark rows that bound how much a path keeps.

#include <unistd.h>

#include <cstdio>

inline double ResidentMb() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// One table row of a bound on memory growth; "NOT MEASURED" when the path failed.
inline void PrintGrowthRow(const char* path, bool measured, double growthMb, double boundMb) {
    if (measured)
        std::printf("ROW\t%s\t%.1f MB\t-\t-\t<= %.0f MB\t%s\n", path, growthMb, boundMb,
                    growthMb <= boundMb ? "met" : "NOT MET");
    else
        std::printf("ROW\t%s\t-\t-\t-\t<= %.0f MB\tNOT MEASURED\n", path, boundMb);
    std::fflush(stdout);
}
