// Quodlin, the desktop program: starts the window and runs the event loop.
//   quodlin [--home] [--rom-dir DIR]... [FILE]
//     FILE, by its extension, is run as File > Run... would: a tape (.k7, .c10, .cas) loaded
//     and run, a listing (.txt, .bas, .asc) typed and run, a snapshot (.mrx) restored, a disk
//     (.fd) in drive 0. The program folder is the current folder, or with --home the user's
//     data folder (~/.local/share/quodlin, created with its roms/ when missing); --rom-dir DIR
//     is searched first for the ROM images.
// `--bench-seconds N` (for measurements) runs N seconds of wall time, then prints the
// emulated cycles, the frames presented, the process's processor time, the audio underruns
// and what paced the run (the audio device or the host clock), and the same from one second
// in (the settled run, without the start-up), and quits.
// `--bench-fast-forward S` fast-forwards from the start until S emulated seconds have run,
// then prints the cycles, the host seconds since the event loop started and their ratio to
// real time (the runner's --bench figures) and quits.
// `--bench-start` prints the wall clock (CLOCK_REALTIME, nanoseconds) when the first frame
// is presented and quits, so that a script can measure the time from exec to the first frame.
#include "app/desktop_startup.h"
#include "app/display_widget.h"
#include "app/main_window.h"
#include "app/platform/audio_output.h"
#include "emulator/data_folder.h"
#include "emulator/open_given_file.h"
#include "emulator/settings.h"
#include "machine/slice.h"
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace {
// The end of a measurement: a message box still open (no audio device, say) is closed
// first, since the program runs on while any window is open.
void closeForBench() {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    if (mainWindow) mainWindow->close();
}
} // namespace

int main(int argc, char** argv) {
    double benchSeconds = 0, fastForwardSeconds = 0;
    bool benchStart = false;
    for (int n = 1; n < argc; ++n) {
        if (std::strcmp(argv[n], "--bench-seconds") == 0 && n + 1 < argc)
            benchSeconds = std::atof(argv[n + 1]);
        if (std::strcmp(argv[n], "--bench-fast-forward") == 0 && n + 1 < argc)
            fastForwardSeconds = std::atof(argv[n + 1]);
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
        if (std::strcmp(argv[n], "--bench-seconds") == 0 || std::strcmp(argv[n], "--bench-fast-forward") == 0)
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
        // The settled part of the run starts a second in, once the window is up and the sound
        // ring full: its cycles and processor time leave the start-up out.
        struct Settled {
            std::uint64_t cycles = 0;
            double cpuSeconds = 0;
            std::int64_t time = 0;
        };
        auto settled = std::make_shared<Settled>();
        QTimer::singleShot(1000, Qt::PreciseTimer, window, [settled] {
            *settled = {sliceClock.cyclesExecuted, static_cast<double>(std::clock()) / CLOCKS_PER_SEC,
                        steadyNanoseconds()};
        });
        QTimer::singleShot(static_cast<int>(benchSeconds * 1000), Qt::PreciseTimer, window, [settled] {
            const double cpuSeconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
            std::printf("cycles %llu\nframes %llu\ncpu-seconds %.3f\nunderruns %llu\npaced-by %s\n",
                        static_cast<unsigned long long>(sliceClock.cyclesExecuted),
                        static_cast<unsigned long long>(videoTiming.framesPresented), cpuSeconds,
                        static_cast<unsigned long long>(audioUnderruns()),
                        audioPacedByClock() ? "clock" : "device");
            if (settled->time != 0)
                std::printf("settled-seconds %.3f\nsettled-cycles %llu\nsettled-cpu-seconds %.3f\n",
                            static_cast<double>(steadyNanoseconds() - settled->time) / 1e9,
                            static_cast<unsigned long long>(sliceClock.cyclesExecuted - settled->cycles),
                            cpuSeconds - settled->cpuSeconds);
            std::fflush(stdout);
            closeForBench();
        });
    }
    if (fastForwardSeconds > 0) {
        window->action(fastForwardCommand)->trigger(); // the Options menu's switch
        auto* watch = new QTimer(window);
        const std::uint64_t startCycles = sliceClock.cyclesExecuted;
        const std::int64_t startTime = steadyNanoseconds();
        QObject::connect(watch, &QTimer::timeout, window, [=] {
            const std::uint64_t cycles = sliceClock.cyclesExecuted - startCycles;
            const double emulated = static_cast<double>(cycles) / (settings.cpuSpeedKHz * 1000.0);
            if (emulated < fastForwardSeconds) return;
            watch->stop();
            const double host = static_cast<double>(steadyNanoseconds() - startTime) / 1e9;
            std::printf("cycles %llu\nhost seconds %.3f\nratio %.0f\n",
                        static_cast<unsigned long long>(cycles), host, emulated / host);
            std::fflush(stdout);
            closeForBench();
        });
        watch->start(5);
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
            closeForBench();
        });
        watch->start(0);
    }
    return application.exec();
}
