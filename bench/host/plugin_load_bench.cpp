// The plug-in as the ERP meets it: from dlopen of libexpedicao.so through
// its exports (DBSync, then the window non-modal) to the shipping window
// exposed on screen and painted. The baseline is a bare window of the same
// size shown and painted in the same process, after the platform is warm.
// One load per process (the script runs it in rounds); CPU time of the
// thread, with the wall time in the text.
//
//   plugin_load_bench FILE [PLUGIN]   FILE a demo database; PLUGIN defaults
//                                     to the build tree's libexpedicao.so
#include "host_session.h"

#include "db/erp/demo_settings.h"
#include "host/expedicao.h"

#include "support/cpu_clock.h"
#include "support/first_paint.h"
#include "support/measure.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <dlfcn.h>

namespace {

QWidget *shownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed())
            return widget;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: plugin_load_bench FILE [PLUGIN]\n");
        return 2;
    }
    const QString plugin = argc > 2
                               ? QString::fromLocal8Bit(argv[2])
                               : QDir(QCoreApplication::applicationDirPath())
                                     .filePath(QStringLiteral("../../src/host/libexpedicao.so"));

    HostOptions options;
    options.databaseFile = QString::fromLocal8Bit(argv[1]);
    options.user = QString::fromLatin1(erpdb::erp::demo::managerUser);
    options.password = QString::fromLatin1(erpdb::erp::demo::managerPassword);
    HostSession session(options);

    // The host's own first window: the platform, fonts and style warm, as in
    // a running ERP.
    {
        QWidget warm;
        warm.resize(600, 400);
        bench::showExposed(warm);
    }

    QElapsedTimer wall;
    wall.start();
    const double start = bench::cpuMs();
    void *handle = ::dlopen(plugin.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", ::dlerror());
        return 1;
    }
    const auto dbSync = reinterpret_cast<decltype(&DBSync)>(::dlsym(handle, "DBSync"));
    const auto show =
        reinterpret_cast<decltype(&Ex_F_RExpedicaoV2)>(::dlsym(handle, "Ex_F_RExpedicaoV2"));
    const auto libExit = reinterpret_cast<decltype(&LibExit)>(::dlsym(handle, "LibExit"));
    if (!dbSync || !show || !libExit) {
        std::fprintf(stderr, "the plug-in lacks one of its exports\n");
        return 1;
    }
    dbSync(0, session.handle(), 0);
    show(0, 0);
    bench::processEventsUntil([] { return shownWindow() != nullptr; }, "the shipping window");
    // An exposed window has painted what it shows (the expose paints at once).
    QCoreApplication::processEvents();
    QWidget *window = shownWindow();
    const double ms = bench::cpuMs() - start;
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const QSize size = window->size();
    window->close();

    double bareMs = 0;
    {
        const double bareStart = bench::cpuMs();
        QWidget bare;
        bare.resize(size);
        bench::PaintWatch paints(&bare);
        bench::showExposed(bare);
        paints.waitForPaint();
        bareMs = bench::cpuMs() - bareStart;
    }

    std::printf("plug-in loaded to window shown: %.1f ms CPU (%.1f ms wall); a bare window of "
                "%dx%d shown: %.1f ms CPU\n",
                ms, wallMs, size.width(), size.height(), bareMs);
    // A bare window does not do the plug-in's work (its library, the
    // company list, the translations): shown beside it, without a ratio.
    bench::measure("plug-in load to window shown", ms, bench::none, "ms", bench::none, "");
    bench::measure("a bare window of the same size shown (for reference)", bareMs, bench::none,
                   "ms", bench::none, "");
    QCoreApplication::processEvents();
    libExit();
    ::dlclose(handle);
    return 0;
}
