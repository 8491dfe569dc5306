// Appends lines to one file from a background thread, so no frame waits on the disk. Nothing
// appended is lost on a normal exit: the destructor writes everything queued before it returns.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace tg::analytics {

class JsonlWriter {
public:
    explicit JsonlWriter(std::filesystem::path file);
    ~JsonlWriter();
    JsonlWriter(const JsonlWriter&) = delete;
    JsonlWriter& operator=(const JsonlWriter&) = delete;

    // Queues one line (a newline is added). Never touches the disk on the caller's thread.
    void Append(std::string line);
    // Waits until every line appended so far is written; false when any line since the last flush
    // could not be (also one the writer had already given up on before this call).
    bool Flush();
    std::uint64_t FailedLines() const;
    const std::filesystem::path& File() const { return file_; }

private:
    void Run();

    const std::filesystem::path file_;
    mutable std::mutex m_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::string> queue_;
    std::uint64_t appended_ = 0;
    std::uint64_t finished_ = 0;  // written or failed
    std::uint64_t failed_ = 0;
    std::uint64_t failedAtLastFlush_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace tg::analytics
