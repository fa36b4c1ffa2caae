// SPDX-License-Identifier: MIT
// Compiled for the baseline instruction set, as it decides whether the wider
// builds may run at all. The build system defines CRATEWISE_SCAN_HAS_SSE2 and
// CRATEWISE_SCAN_HAS_AVX2 when it compiled those builds with their
// instructions.
#include "scan_paths.h"

#include <cstring>

#if defined(CRATEWISE_SCAN_HAS_AVX2)
#include <cpuid.h>
#endif

namespace cratewise {

namespace {

#if defined(CRATEWISE_SCAN_HAS_AVX2)
// LZCNT, which the AVX2 build uses, from its CPUID bit (ABM, leaf
// 0x80000001): not every compiler can ask __builtin_cpu_supports for it.
// The check matters, as a processor without it runs the instruction as BSR,
// which gives another answer.
bool has_lzcnt() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) && (ecx & (1u << 5)) != 0;
}
#endif

}  // namespace

const char* scan_path_name(ScanPath path) {
    switch (path) {
        case ScanPath::avx2:
            return "avx2";
        case ScanPath::sse2:
            return "sse2";
        case ScanPath::scalar:
            break;
    }
    return "scalar";
}

bool scan_path_available(ScanPath path) {
    switch (path) {
        case ScanPath::scalar:
            return true;
        case ScanPath::sse2:
#if defined(CRATEWISE_SCAN_HAS_SSE2) && defined(__EMSCRIPTEN__)
            return true;  // wasm SIMD: a module that loaded has it
#elif defined(CRATEWISE_SCAN_HAS_SSE2)
            __builtin_cpu_init();  // in case this runs before the constructors
            return __builtin_cpu_supports("sse2");
#else
            return false;
#endif
        case ScanPath::avx2:
#if defined(CRATEWISE_SCAN_HAS_AVX2)
            // Every processor with AVX2 has BMI1, BMI2, LZCNT and POPCNT as
            // well, but ask anyway: the build uses all five (POPCNT in the
            // sorting of a map's bytes).
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                   __builtin_cpu_supports("bmi2") && has_lzcnt() && __builtin_cpu_supports("popcnt");
#else
            return false;
#endif
    }
    return false;
}

ScanPath best_scan_path() {
    static const ScanPath best = [] {
        for (const ScanPath path : {ScanPath::avx2, ScanPath::sse2}) {
            if (scan_path_available(path)) return path;
        }
        return ScanPath::scalar;
    }();
    return best;
}

ScanPathLookup scan_path_named(const char* name, ScanPath& path) {
    if (!*name) {
        path = best_scan_path();
        return ScanPathLookup::found;
    }
    for (const ScanPath named : {ScanPath::scalar, ScanPath::sse2, ScanPath::avx2}) {
        if (std::strcmp(name, scan_path_name(named)) != 0) continue;
        if (!scan_path_available(named)) return ScanPathLookup::unavailable;
        path = named;
        return ScanPathLookup::found;
    }
    return ScanPathLookup::unknown;
}

}  // namespace cratewise
