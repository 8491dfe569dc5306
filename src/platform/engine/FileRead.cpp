/*
 * Reads a whole file into memory under the caller's byte limit and words sizes for the error
 * messages. The path is opened once and then checked through the descriptor, so type, size and
 * bytes belong to the same file even if the path is replaced meanwhile.
 */
#include "platform/engine/FileRead.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tg {

// Picks a unit only when it divides the size exactly, so nothing is rounded: 65536 gives "64 KiB",
// but 1536 stays "1536 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return fmt::format("{} MiB", bytes >> 20);
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return fmt::format("{} KiB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for good.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("is a directory, not a file");
    if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
    const auto tooLarge = [&] { return fail(fmt::format("is larger than {}, the limit for this file", SizeText(maxBytes))); };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
    std::string out;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    // The file may grow while it is read: read one byte past the limit to notice.
    for (;;) {
        // A file of unchanged size gets here too, with a full buffer: it needs spare room, because
        // a read of zero bytes would look like the end. With a 1 MiB limit, 700 KiB grows to 1 MiB
        // + 1 byte, not to 1400 KiB.
        if (have == out.size()) {
            if (out.size() > maxBytes) return tooLarge();
            out.resize(std::min(maxBytes + 1, std::max<std::size_t>(out.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > maxBytes) return tooLarge();
    out.resize(have);
    return out;
}

}  // namespace tg
