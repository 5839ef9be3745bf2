// The machine tests' entry: GoogleTest's, with the printer that keeps a failure from
// reading as a skip (tests/skip_mark_guard.h).
#include "tests/skip_mark_guard.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    SkipMarkGuard::install();
    return RUN_ALL_TESTS();
}
