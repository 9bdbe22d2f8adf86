/*
 * Reads a whole file into a string only after checking, on the open descriptor, that it is a
 * regular file; every failure comes back as an error code, with a category of its own for a name
 * that is not a regular file.
 */
#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace olvex::platform::detail {

namespace {

class StateFileCategory : public std::error_category {
public:
    const char *name() const noexcept override { return "state file"; }
    std::string message(int) const override { return "Not a regular file"; }
};

} // namespace

std::error_code NotARegularFile()
{
    static const StateFileCategory category;
    // Value 1 in this private category, so it never equals any system error code.
    return {1, category};
}

std::error_code ReadWholeFile(const std::string &path, std::string &text)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {errno, std::system_category()};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return S_ISDIR(status.st_mode) ? std::error_code(EISDIR, std::system_category()) : NotARegularFile();
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read of 0 marks the end of the file; an interrupted read is retried, and any other
        // error closes the descriptor and returns errno saved before close could change it.
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return {error, std::system_category()};
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return {};
}

} // namespace olvex::platform::detail
