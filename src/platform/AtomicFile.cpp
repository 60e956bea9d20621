// The atomic write: temporary file beside the target, write, fsync, close, rename.
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

namespace {

// The temporary file: beside the target (a rename never crosses a file
// system) and hidden; a leftover of a write that died is simply overwritten.
std::string temporaryPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameAt) + "." + path.substr(nameAt) + ".tmp";
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& content, std::string& error,
                         const AtomicWrite& how) {
    const std::string temporary = temporaryPath(path);
    auto failed = [&](const char* what, int fd) {
        error = std::string("cannot ") + what + " " + temporary + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        unlink(temporary.c_str());
        return false;
    };
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("write", -1);
    // A stop leaves things as a killed process would: the descriptor closes, the temporary file stays.
    auto stopped = [&]() {
        close(fd);
        error = "stopped";
        return false;
    };
    if (how.stopAfter == WriteStep::Opened) return stopped();

    const std::size_t piece = how.pieceBytes > 0 ? how.pieceBytes : content.size();
    std::size_t done = 0;
    long pieces = 0;
    while (done < content.size()) {
        if (how.stopAfterPieces >= 0 && pieces == how.stopAfterPieces) return stopped();
        std::size_t size = content.size() - done;
        if (size > piece) size = piece;
        const ssize_t wrote = write(fd, content.data() + done, size);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return failed("write", fd);
        }
        done += static_cast<std::size_t>(wrote);
        ++pieces;
    }
    if (how.stopAfter == WriteStep::Written) return stopped();
    if (fsync(fd) != 0) return failed("flush", fd);
    if (how.stopAfter == WriteStep::Flushed) return stopped();
    if (close(fd) != 0) {
        errno = errno ? errno : EIO;
        return failed("finish", -1);
    }
    if (how.stopAfter == WriteStep::Closed) {
        error = "stopped";
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

}  // namespace Platform
