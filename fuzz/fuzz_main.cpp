// The libFuzzer entry of one target, named by QUODLIN_FUZZ_TARGET at build time: runs the
// target's check on each input and stops the fuzzer, naming what went wrong, when it fails.
#include "fuzz/fuzz_check.h"
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzCheck check = findFuzzCheck(QUODLIN_FUZZ_TARGET);
    if (!check) {
        std::fprintf(stderr, "fuzz: no check named %s\n", QUODLIN_FUZZ_TARGET);
        std::abort();
    }
    FuzzReport report;
    check(data, size, report);
    if (!report.failures.empty()) {
        for (const std::string& failure : report.failures)
            std::fprintf(stderr, "fuzz %s: %s\n", QUODLIN_FUZZ_TARGET, failure.c_str());
        std::abort();
    }
    return 0;
}
