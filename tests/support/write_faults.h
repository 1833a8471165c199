#pragma once

// Write failures for export tests, without privileges: a disk that fills up
// after a few bytes, and paths no one can write to.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <csignal>

#include <sys/resource.h>

// Makes every file this process writes fail past `bytes`, as on a disk
// that fills up (the write returns EFBIG instead of ENOSPC), until the
// object goes. The signal the kernel also sends is ignored, as a full disk
// sends none.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedSignal);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // The same for a program the process starts.
    static void applyTo(QProcess &process, rlim_t bytes)
    {
        process.setChildProcessModifier([bytes] {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        });
    }

private:
    rlimit m_saved{};
    void (*m_savedSignal)(int) = SIG_DFL;
};

// A file name in `dir` under a folder that does not exist.
inline QString pathInMissingFolder(const QDir &dir, const QString &name)
{
    return dir.filePath(QStringLiteral("nao-existe/") + name);
}

// A file name in `dir` under a regular file where a folder should be
// (unwritable even for the superuser).
inline QString pathUnderAFile(const QDir &dir, const QString &name)
{
    QFile file(dir.filePath(QStringLiteral("arquivo")));
    if (file.open(QIODevice::WriteOnly))
        file.write("not a folder");
    return file.fileName() + QLatin1Char('/') + name;
}
