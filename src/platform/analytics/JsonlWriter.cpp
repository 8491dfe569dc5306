/*
 * Callers hand over lines under m_, and one worker thread in Run takes the whole queue as a batch
 * and writes it with the lock released. appended_ and finished_ count lines on the two sides, so
 * Flush can wait until the worker has caught up with a snapshot. A failed batch is added to
 * failed_ and not retried; the file is opened again for the next batch.
 */
#include "platform/analytics/JsonlWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"

namespace tg::analytics {

// thread_ is declared last in the class, so the mutex, queue and counters exist before Run can
// touch them.
JsonlWriter::JsonlWriter(std::filesystem::path file) : file_(std::move(file)), thread_([this] { Run(); }) {}

JsonlWriter::~JsonlWriter() {
    {
        std::lock_guard lock(m_);
        // Set under m_, or the worker could miss it between testing its predicate and going to
        // sleep.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void JsonlWriter::Append(std::string line) {
    {
        std::lock_guard lock(m_);
        queue_.push_back(std::move(line));
        ++appended_;
    }
    wake_.notify_one();
}

bool JsonlWriter::Flush() {
    std::unique_lock lock(m_);
    const std::uint64_t target = appended_;
    wake_.notify_one();
    done_.wait(lock, [&] { return finished_ >= target; });
    // Compares totals: failed_ at 3 now and 3 at the last flush gives true; at 5 it gives false,
    // and 5 becomes the new base.
    const bool ok = failed_ == failedAtLastFlush_;
    failedAtLastFlush_ = failed_;
    return ok;
}

std::uint64_t JsonlWriter::FailedLines() const {
    std::lock_guard lock(m_);
    return failed_;
}

namespace {

// Opens for appending; only a regular file (a FIFO would block the open, or every write, for
// good). Returns -1 with errno set.
int OpenForAppend(const std::filesystem::path& file) {
    // O_NONBLOCK makes opening a FIFO without a reader fail with ENXIO instead of hanging; the
    // fcntl below drops the flag again for the writes.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        if (errno == ENXIO) errno = EINVAL;  // a FIFO with no reader
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Run turns EINVAL from here into its "not a regular file" message.
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    return fd;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void JsonlWriter::Run() {
    int fd = -1;
    bool reported = false;  // one log line per failure streak, not one per event
    for (;;) {
        std::vector<std::string> batch;
        {
            std::unique_lock lock(m_);
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // stop_ alone does not end the loop: lines still queued are taken as a last batch
            // first.
            if (queue_.empty() && stop_) break;
            batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
            queue_.clear();
        }
        int err = 0;
        if (fd < 0) {
            std::error_code ec;
            if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
            fd = OpenForAppend(file_);
            err = errno;
        }
        bool ok = fd >= 0;
        if (ok) {
            std::string bytes;
            for (const auto& line : batch) {
                bytes += line;
                bytes += '\n';
            }
            ok = WriteAll(fd, bytes);
            err = errno;
        }
        if (!ok) {
            if (!reported)
                log::Error("Analytics: cannot write {}: {}", file_.string(),
                           fd < 0 && err == EINVAL ? "it is not a regular file" : std::strerror(err));
            reported = true;
            if (fd >= 0) ::close(fd);
            fd = -1;  // try to open again with the next batch
        } else {
            reported = false;
        }
        {
            std::lock_guard lock(m_);
            // Failed lines count as finished too, or Flush would wait for ever after an error.
            finished_ += batch.size();
            if (!ok) failed_ += batch.size();
        }
        done_.notify_all();
    }
    if (fd >= 0) ::close(fd);
}

}  // namespace tg::analytics
