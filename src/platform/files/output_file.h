// A file written whole or not at all, the way editors replace files: the
// bytes go to an unnamed file in the target's folder (O_TMPFILE) that takes
// the name only at commit(), so that no reader, and no crash or kill of the
// writer, ever sees half a file. Where the file system has no unnamed files
// a hidden temporary name is used instead, removed on failure and by SIGINT
// or SIGTERM. Over an existing file the new one keeps the old one's
// permissions; a name that is a symbolic link keeps being the link and the
// file it points to is replaced. Names are bytes, as the system takes them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace files {

// A failure to create, write or place the file: what failed and the
// system's reason; the caller names the file.
class OutputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OutputFile {
public:
    // Opens the file that will take `path`'s place; raises OutputFileError
    // when the folder cannot take it.
    explicit OutputFile(const std::string &path);
    // Without commit(), nothing is left behind and `path` stays as it was.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Appends bytes; raises OutputFileError on any failure (a full disk).
    void write(const void *data, std::size_t size);
    // The open file, for a writer that takes a descriptor; stays owned here.
    int descriptor() const { return m_fd; }
    // A name that opens this same file while it is open, for a library that
    // writes to a name and not to a descriptor.
    std::string openName() const;
    // Puts the written file in `path`'s place; raises OutputFileError and
    // leaves `path` as it was on failure.
    void commit();

    const std::string &path() const { return m_path; }

private:
    [[noreturn]] void fail(const std::string &what) const;

    std::string m_path;   // as given
    std::string m_folder; // the folder of the file that is replaced
    std::string m_name;   // its name within m_folder
    int m_folderFd = -1;
    int m_fd = -1;
    // The hidden name the file has in m_folder, when it has one; empty for
    // an unnamed file.
    std::string m_hiddenName;
    int m_cleanupSlot = -1;
    bool m_committed = false;
};

} // namespace files
