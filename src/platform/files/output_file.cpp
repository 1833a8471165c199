#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

// Hidden temporary names still in a folder, removed by SIGINT and SIGTERM
// before the process ends. A slot is filled, then armed; the handler reads
// armed slots only.
struct CleanupSlot {
    std::atomic<int> state{0}; // 0 free, 1 being filled, 2 armed
    int folderFd = -1;
    char name[NAME_MAX + 1] = {};
};

// Built with OUTPUT_FILE_NAMED_ONLY, hidden names are used everywhere, as
// on a file system without unnamed files (the tests build it so).
#ifdef OUTPUT_FILE_NAMED_ONLY
constexpr bool kUnnamedFiles = false;
#else
constexpr bool kUnnamedFiles = true;
#endif

constexpr int kCleanupSlots = 16;
CleanupSlot cleanupSlots[kCleanupSlots];
const int kStopSignals[] = {SIGINT, SIGTERM};

extern "C" void removeTemporariesAndStop(int signalNumber)
{
    for (CleanupSlot &slot : cleanupSlots) {
        if (slot.state.load() == 2)
            ::unlinkat(slot.folderFd, slot.name, 0);
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

// Takes over SIGINT and SIGTERM only where they would end the process
// anyway: a program that handles them itself stops in order, and the
// destructors remove the temporaries.
void installStopHandlers()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    for (const int signalNumber : kStopSignals) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL
            || (current.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction handler {};
        handler.sa_handler = removeTemporariesAndStop;
        sigemptyset(&handler.sa_mask);
        ::sigaction(signalNumber, &handler, nullptr);
    }
}

int armCleanup(int folderFd, const std::string &name)
{
    installStopHandlers();
    for (int i = 0; i < kCleanupSlots; ++i) {
        int expected = 0;
        if (!cleanupSlots[i].state.compare_exchange_strong(expected, 1))
            continue;
        cleanupSlots[i].folderFd = folderFd;
        std::snprintf(cleanupSlots[i].name, sizeof cleanupSlots[i].name, "%s", name.c_str());
        cleanupSlots[i].state.store(2);
        return i;
    }
    return -1; // all taken: the file is still removed on failure, not on a signal
}

void releaseCleanup(int &slot)
{
    if (slot >= 0)
        cleanupSlots[slot].state.store(0);
    slot = -1;
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name stands for once every symbolic link on the way is
// followed; the name itself when it is no link or names nothing yet.
std::string followLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return path;
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    errno = ELOOP;
    return std::string();
}

// The permissions a new file gets from the process's umask. Read from the
// process's status where the system shows it: setting the umask to read it
// would, for a moment, give files other threads create the wrong mode.
mode_t newFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Umask:") {
            unsigned mask = 0;
            if (status >> std::oct >> mask)
                return 0666 & ~static_cast<mode_t>(mask);
            break;
        }
        status.ignore(4096, '\n');
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// ".NAME.XXXXXX", shortened to fit the folder's longest name.
std::string hiddenName(const std::string &name, long nameMax)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 random{std::random_device{}()};
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i)
        suffix += letters[random() % (sizeof letters - 1)];
    const std::size_t room = static_cast<std::size_t>(nameMax > 0 ? nameMax : NAME_MAX);
    const std::size_t keep = std::min(name.size(), room - 1 - suffix.size());
    return "." + name.substr(0, keep) + suffix;
}

bool unnamedFilesUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

std::string descriptorName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

OutputFile::OutputFile(const std::string &path) : m_path(path)
{
    const std::string target = followLinks(path);
    if (target.empty())
        fail("cannot follow the link");
    m_folder = folderOf(target);
    m_name = nameOf(target);
    if (m_name.empty() || m_name == "." || m_name == "..") {
        errno = EISDIR;
        fail("not a file name");
    }
    m_folderFd = ::open(m_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        fail("cannot open the folder " + m_folder);
    if (kUnnamedFiles && ::access("/proc/self/fd", X_OK) == 0) {
        m_fd = ::openat(m_folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            return;
        if (!unnamedFilesUnsupported(errno))
            fail("cannot create a file in " + m_folder);
    }
    const long nameMax = ::fpathconf(m_folderFd, _PC_NAME_MAX);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_hiddenName = hiddenName(m_name, nameMax);
        m_fd = ::openat(m_folderFd, m_hiddenName.c_str(),
                        O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_hiddenName.clear();
        fail("cannot create a file in " + m_folder);
    }
    m_cleanupSlot = armCleanup(m_folderFd, m_hiddenName);
}

OutputFile::~OutputFile()
{
    if (!m_committed && !m_hiddenName.empty())
        ::unlinkat(m_folderFd, m_hiddenName.c_str(), 0);
    releaseCleanup(m_cleanupSlot);
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

void OutputFile::write(const void *data, std::size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = ::write(m_fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write");
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

std::string OutputFile::openName() const
{
    if (m_hiddenName.empty())
        return descriptorName(m_fd);
    return m_folder + "/" + m_hiddenName;
}

void OutputFile::commit()
{
    if (m_committed)
        return;
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        fail("cannot write");
    struct stat old {};
    if (::fstatat(m_folderFd, m_name.c_str(), &old, 0) == 0) {
        // The old file's group where the writer may give it; the owner
        // stays the writer.
        const bool groupKept = ::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid) == 0;
        static_cast<void>(groupKept);
        if (::fchmod(m_fd, old.st_mode & 07777) != 0)
            fail("cannot keep the permissions");
    } else if (::fchmod(m_fd, newFileMode()) != 0) {
        fail("cannot set the permissions");
    }

    if (m_hiddenName.empty()) {
        // A new name takes the unnamed file at once; an existing one cannot
        // be linked over and is replaced through a hidden name.
        const std::string self = descriptorName(m_fd);
        if (::linkat(AT_FDCWD, self.c_str(), m_folderFd, m_name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_committed = true;
            return;
        }
        if (errno != EEXIST)
            fail("cannot name the file");
        const long nameMax = ::fpathconf(m_folderFd, _PC_NAME_MAX);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string hidden = hiddenName(m_name, nameMax);
            if (::linkat(AT_FDCWD, self.c_str(), m_folderFd, hidden.c_str(), AT_SYMLINK_FOLLOW)
                == 0) {
                m_hiddenName = hidden;
                break;
            }
            if (errno != EEXIST)
                fail("cannot name the file");
        }
        if (m_hiddenName.empty())
            fail("cannot name the file");
        m_cleanupSlot = armCleanup(m_folderFd, m_hiddenName);
    }
    if (::renameat(m_folderFd, m_hiddenName.c_str(), m_folderFd, m_name.c_str()) != 0)
        fail("cannot replace the file");
    m_committed = true;
    releaseCleanup(m_cleanupSlot);
}

void OutputFile::fail(const std::string &what) const
{
    throw OutputFileError(what + ": " + std::strerror(errno));
}

} // namespace files
