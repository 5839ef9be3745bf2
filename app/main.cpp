// Quodlin, the desktop program: starts the window and runs the event loop.
//   quodlin [--home] [--rom-dir DIR]... [FILE]
//     FILE, by its extension, is run as File > Run... would: a tape (.k7, .c10, .cas) loaded
//     and run, a listing (.txt, .bas, .asc) typed and run, a snapshot (.mrx) restored, a disk
//     (.fd) in drive 0. The program folder is the current folder, or with --home the user's
//     data folder (~/.local/share/quodlin, created with its roms/ when missing); --rom-dir DIR
//     is searched first for the ROM images.
// `--bench-seconds N` (for measurements) runs N seconds of wall time, then prints the
// emulated cycles, the frames presented and the process's processor time and quits.
// `--bench-start` prints the wall clock (CLOCK_REALTIME, nanoseconds) when the first frame
// is presented and quits, so that a script can measure the time from exec to the first frame.
#include "app/desktop_startup.h"
#include "app/display_widget.h"
#include "app/main_window.h"
#include "emulator/data_folder.h"
#include "emulator/open_given_file.h"
#include "machine/slice.h"
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    double benchSeconds = 0;
    bool benchStart = false;
    for (int n = 1; n < argc; ++n) {
        if (std::strcmp(argv[n], "--bench-seconds") == 0 && n + 1 < argc)
            benchSeconds = std::atof(argv[n + 1]);
        if (std::strcmp(argv[n], "--bench-start") == 0) benchStart = true;
    }
    if (!displayAvailable()) {
        std::fprintf(stderr, "quodlin: cannot open the display (no X server at DISPLAY and no "
                             "WAYLAND_DISPLAY); quodlin needs a graphical session\n");
        return 1;
    }
    QApplication application(argc, argv); // takes Qt's own options out of argv
    releaseDisplayCheck();                // Qt's own connection is open now
    std::string givenFile;
    DesktopFolders folders;
    bool home = false;
    for (int n = 1; n < argc; ++n) {
        if (std::strcmp(argv[n], "--bench-seconds") == 0)
            ++n;
        else if (std::strcmp(argv[n], "--bench-start") == 0)
            continue;
        else if (std::strcmp(argv[n], "--home") == 0)
            home = true;
        else if (std::strcmp(argv[n], "--rom-dir") == 0 && n + 1 < argc)
            folders.extraRomFolders.emplace_back(argv[++n]);
        else if (givenFile.empty())
            givenFile = argv[n];
    }
    if (home) {
        std::string problem;
        const std::optional<std::string> folder = prepareUserDataFolder(problem);
        if (!folder) {
            std::fprintf(stderr, "quodlin: %s\n", problem.c_str());
            return 1;
        }
        folders.programFolder = *folder;
    }
    MainWindow* window = startQuodlin(folders);
    if (!givenFile.empty() && !window->runUserFile(givenFile))
        std::fprintf(stderr, "quodlin: %s was not run\n", givenFile.c_str());
    if (benchSeconds > 0) {
        QTimer::singleShot(static_cast<int>(benchSeconds * 1000), Qt::PreciseTimer, window, [] {
            std::printf("cycles %llu\nframes %llu\ncpu-seconds %.3f\n",
                        static_cast<unsigned long long>(sliceClock.cyclesExecuted),
                        static_cast<unsigned long long>(videoTiming.framesPresented),
                        static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
            std::fflush(stdout);
            if (mainWindow) mainWindow->close();
        });
    }
    if (benchStart) {
        auto* watch = new QTimer(window);
        QObject::connect(watch, &QTimer::timeout, window, [watch] {
            if (!mainWindow || mainWindow->display()->presentCount() == 0) return;
            watch->stop();
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("first-frame-ns %lld\n",
                        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            mainWindow->close();
        });
        watch->start(0);
    }
    return application.exec();
}
