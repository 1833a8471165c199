// The plug-in loaded, bound, used and unloaded many times in one host
// process, as a host that opens the report now and then does: each round
// must leave the process as it found it (no object, timer, window or thread
// of the plug-in's left, the library really gone) and memory must not grow
// round after round.
#include "support/demo_database.h"

#include "host/expedicao.h"
#include "support/modal_driver.h"

#include "db/connection.h"
#include "db/cursor.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMutex>
#include <QPixmapCache>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

// Qt's hooks for debugging tools: called on every QObject's construction
// and destruction, in any thread.
QT_BEGIN_NAMESPACE
extern Q_DECL_IMPORT quintptr qtHookData[];
QT_END_NAMESPACE

namespace {

constexpr int kRounds = 20;
// A round keeps well under this much heap after it ends.
constexpr long kHeapMarginKiB = 1024;
// Entries of Qt's hook table (stable since Qt 5.4).
constexpr int kHookAddQObject = 3;
constexpr int kHookRemoveQObject = 4;

QMutex liveLock;
std::set<QObject *> &liveObjects()
{
    static std::set<QObject *> objects;
    return objects;
}

void objectAdded(QObject *object)
{
    QMutexLocker locker(&liveLock);
    liveObjects().insert(object);
}

void objectRemoved(QObject *object)
{
    QMutexLocker locker(&liveLock);
    liveObjects().erase(object);
}

std::set<QObject *> snapshot()
{
    QMutexLocker locker(&liveLock);
    return liveObjects();
}

// Heap the process holds. Unlike the resident size, it does not move with the
// pages the allocator keeps cached or the kernel takes back, which made a
// resident-size margin flaky on a loaded machine.
long heapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

int threadCount()
{
    int threads = 0;
    for ([[maybe_unused]] const auto &entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

// Timers registered on the main thread's objects.
int timerCount(const std::set<QObject *> &objects)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    int timers = 0;
    for (QObject *object : objects)
        if (object->thread() == qApp->thread())
            timers += static_cast<int>(dispatcher->registeredTimers(object).size());
    return timers;
}

template <typename T> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// What one round leaves behind once the plug-in has released everything
// and is unloaded.
struct Leftovers {
    QStringList objects;
    int timers = 0;
    int windows = 0;
    int threads = 0;
    // Every live object once the round is over, Qt's own included.
    int live = 0;
};

class PluginLifetime : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qtHookData[kHookAddQObject] = reinterpret_cast<quintptr>(&objectAdded);
        qtHookData[kHookRemoveQObject] = reinterpret_cast<quintptr>(&objectRemoved);
    }
    static void TearDownTestSuite()
    {
        qtHookData[kHookAddQObject] = 0;
        qtHookData[kHookRemoveQObject] = 0;
    }

    // One round as the host does it; false when the library stayed mapped
    // after dlclose.
    bool round(Leftovers &left)
    {
        const std::set<QObject *> before = snapshot();
        const int timersBefore = timerCount(before);
        const int windowsBefore = static_cast<int>(QApplication::topLevelWidgets().size());
        const int threadsBefore = threadCount();

        void *library = ::dlopen(EXPEDICAO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library, nullptr) << ::dlerror();
        if (!library)
            return false;
        auto dbSync = reinterpret_cast<decltype(&DBSync)>(::dlsym(library, "DBSync"));
        auto show =
            reinterpret_cast<decltype(&Ex_F_RExpedicaoV2)>(::dlsym(library, "Ex_F_RExpedicaoV2"));
        auto libExit = reinterpret_cast<decltype(&LibExit)>(::dlsym(library, "LibExit"));

        erpdb_conn *host = m_demo.open();
        hostExec(host, "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        hostExec(host, "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(1); END;");
        writeHandOver(host, "LANGUAGE", "1", "1");
        dbSync(0, host, 0);

        bool driven = false;
        onNextModal([&](QWidget *window) {
            driven = window->objectName() == "F_RExpedicaoV2";
            if (driven)
                previewAndPrint(window);
            window->close();
        });
        show(0, 1);
        EXPECT_TRUE(driven);

        libExit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Names are read while the library is still there; what its unload
        // frees (its static objects) does not count.
        std::map<QObject *, QString> named;
        // Qt's gesture manager frees the gestures of destroyed widgets at
        // its next event, in the next round.
        for (QObject *object : snapshot())
            if (!before.count(object) && !object->inherits("QGesture"))
                named[object] = QStringLiteral("%1 \"%2\"")
                                    .arg(QString::fromLatin1(object->metaObject()->className()),
                                         object->objectName());
        ::dlclose(library);
        erpdb_close(host);
        // The style's pixmaps of each new window's controls go to Qt's
        // shared pixmap cache, which Qt bounds and ages itself; emptied here
        // so that it does not hide memory the plug-in keeps.
        QPixmapCache::clear();

        const std::set<QObject *> after = snapshot();
        for (const auto &[object, name] : named)
            if (after.count(object))
                left.objects << name;
        left.timers = timerCount(after) - timersBefore;
        left.windows = static_cast<int>(QApplication::topLevelWidgets().size()) - windowsBefore;
        left.threads = threadCount() - threadsBefore;
        left.live = static_cast<int>(after.size());
        return ::dlopen(EXPEDICAO_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD) == nullptr;
    }

    // The first load of the demo data: preview it, leave the preview, print
    // it to a PDF file through the print dialog.
    void previewAndPrint(QWidget *window)
    {
        auto *romaneio = child<QCheckBox>(window, "cbRomaneio");
        auto *code = child<QLineEdit>(window, "nEdit1");
        if (!romaneio || !code)
            return;
        romaneio->setChecked(true);
        code->setFocus(Qt::TabFocusReason);
        code->setProperty("Value", m_load);
        QTest::keyClick(code, Qt::Key_Tab);

        bool previewed = false;
        onNextModal([&](QWidget *preview) {
            previewed = preview->objectName() == "F_Preview";
            if (auto *close = preview->findChild<QAbstractButton *>("B_Sair"))
                QTest::mouseClick(close, Qt::LeftButton);
            else
                preview->close();
        });
        QTest::mouseClick(child<QAbstractButton>(window, "B_Visualiza"), Qt::LeftButton);
        EXPECT_TRUE(previewed);

        const QString pdf = m_output.filePath(QStringLiteral("round.pdf"));
        QFile::remove(pdf);
        bool printed = false;
        onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            printed = true;
            printToFile(dialog, pdf);
        });
        QTest::mouseClick(child<QAbstractButton>(window, "B_Imprime"), Qt::LeftButton);
        EXPECT_TRUE(printed);
        EXPECT_GT(QFileInfo(pdf).size(), 0) << "no PDF was printed";
    }

    // Chooses the dialog's file printer and the file, as the user does.
    static void printToFile(QPrintDialog *dialog, const QString &file)
    {
        if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"))) {
            const int toFile = printers->count() - 1;
            printers->setCurrentIndex(toFile);
        }
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            name->setText(file);
        dialog->accept();
    }

    DemoDatabase m_demo{300};
    QTemporaryDir m_output;
    double m_load = firstLoad();

private:
    double firstLoad() const
    {
        erpdb_conn *host = m_demo.open();
        auto cursor = erpdb::Connection::resolveHandle(host)->openCursor(
            "SELECT MIN(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1");
        cursor->next();
        const double load = cursor->asDouble(0);
        cursor.reset();
        erpdb_close(host);
        return load;
    }
};

TEST_F(PluginLifetime, TwentyRoundsLeaveNothingBehindAndKeepMemoryFlat)
{
    long heapAfterFifth = 0;
    long residentAfterFifth = 0;
    int liveAfterSecond = 0;
    for (int i = 1; i <= kRounds && !HasFailure(); ++i) {
        SCOPED_TRACE(i);
        Leftovers left;
        EXPECT_TRUE(round(left)) << "the library stayed loaded after dlclose";
        // The first round may leave what Qt makes once per process (styles,
        // fonts, the print support's own objects).
        if (i > 1) {
            EXPECT_TRUE(left.objects.isEmpty()) << left.objects.join(", ").toStdString();
            EXPECT_EQ(left.timers, 0) << "timers left running";
            EXPECT_EQ(left.windows, 0) << "windows left behind";
            EXPECT_EQ(left.threads, 0) << "threads left running";
        }
        if (i == 2) {
            liveAfterSecond = left.live;
        } else if (i > 2) {
            EXPECT_EQ(left.live, liveAfterSecond) << "objects pile up round after round";
        }
        if (i == 5) {
            heapAfterFifth = heapInUseKiB();
            residentAfterFifth = residentKiB();
        }
    }
    const long heapAfterLast = heapInUseKiB();
    const long residentAfterLast = residentKiB();
    std::printf("heap in use: %ld KiB after round 5, %ld KiB after round %d "
                "(resident: %ld KiB, %ld KiB)\n",
                heapAfterFifth, heapAfterLast, kRounds, residentAfterFifth, residentAfterLast);
#ifndef __SANITIZE_ADDRESS__
    // (The address sanitizer holds freed memory back on purpose; its leak
    // check covers that build.)
    EXPECT_LE(heapAfterLast - heapAfterFifth, kHeapMarginKiB)
        << "KiB grown from round 5 to round " << kRounds;
#endif
}

} // namespace
