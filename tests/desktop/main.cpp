// The desktop tests' entry: Qt's offscreen platform, chosen before the application exists,
// so the tests (and their listing at build time) need no display. Its one screen is a
// 1920 x 1080 one, the shape of most desktop screens today and not the picture's.
// GoogleTest prints through the printer that keeps a failure from reading as a skip
// (tests/skip_mark_guard.h).
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "tests/skip_mark_guard.h"

int main(int argc, char** argv) {
    const std::filesystem::path screenFile = std::filesystem::temp_directory_path() /
                                             ("quodlin-test-screen-" + std::to_string(getpid()) + ".json");
    std::ofstream(screenFile)
        << R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920, "height": 1080,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenFile.string()).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::InitGoogleTest(&argc, argv);
    SkipMarkGuard::install();
    int result = 0;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove(screenFile, ignored);
    return result;
}
