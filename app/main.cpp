// Quodlin, the desktop program: starts the window and runs the event loop.
// `--bench-seconds N` (for measurements) runs N seconds of wall time, then prints the
// emulated cycles, the frames presented and the process's processor time and quits.
#include "app/desktop_startup.h"
#include "app/main_window.h"
#include "core/slice.h"
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
    double benchSeconds = 0;
    for (int n = 1; n + 1 < argc; ++n)
        if (std::strcmp(argv[n], "--bench-seconds") == 0) benchSeconds = std::atof(argv[n + 1]);
    if (!displayAvailable()) {
        std::fprintf(stderr, "quodlin: cannot open the display (no X server at DISPLAY and no "
                             "WAYLAND_DISPLAY); quodlin needs a graphical session\n");
        return 1;
    }
    QApplication application(argc, argv);
    MainWindow* window = startQuodlin();
    if (benchSeconds > 0) {
        QTimer::singleShot(static_cast<int>(benchSeconds * 1000), Qt::PreciseTimer, window, [] {
            std::printf("cycles %llu\nframes %llu\ncpu-seconds %.3f\n",
                        static_cast<unsigned long long>(slice.cyclesExecuted),
                        static_cast<unsigned long long>(slice.framesPresented),
                        static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
            std::fflush(stdout);
            if (mainWindow) mainWindow->close();
        });
    }
    return application.exec();
}
