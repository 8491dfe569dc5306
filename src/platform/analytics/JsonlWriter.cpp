/*
 * Callers queue lines under the mutex, and one worker thread takes all waiting lines as a batch
 * and writes them with the mutex released. Running counts of appended, finished and failed lines
 * tell Flush how long to wait and whether something failed.
 */
#include "platform/analytics/JsonlWriter.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"

namespace tg::analytics {

// thread_ is the last member declared, so the queue, mutex and counters exist before Run can touch
// them.
JsonlWriter::JsonlWriter(std::filesystem::path file) : file_(std::move(file)), thread_([this] { Run(); }) {}

JsonlWriter::~JsonlWriter() {
    {
        std::lock_guard lock(m_);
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
    // Failed lines count as finished too, so an unwritable file cannot block this wait. Lines
    // appended after target was read are not waited for.
    done_.wait(lock, [&] { return finished_ >= target; });
    const bool ok = failed_ == failedAtLastFlush_;
    failedAtLastFlush_ = failed_;
    return ok;
}

std::uint64_t JsonlWriter::FailedLines() const {
    std::lock_guard lock(m_);
    return failed_;
}

void JsonlWriter::Run() {
    std::ofstream out;
    bool reported = false;  // one log line per failure streak, not one per event
    for (;;) {
        std::vector<std::string> batch;
        {
            std::unique_lock lock(m_);
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // The queue is tested along with stop_, so lines queued before destruction still get
            // written.
            if (queue_.empty() && stop_) return;
            batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
            queue_.clear();
        }
        if (!out.is_open()) {
            std::error_code ec;
            if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
            out.open(file_, std::ios::out | std::ios::app | std::ios::binary);
        }
        bool ok = out.is_open();
        if (ok) {
            for (const auto& line : batch) out << line << '\n';
            out.flush();
            ok = out.good();
        }
        if (!ok) {
            if (!reported) log::Error("Analytics: cannot write {}: {}", file_.string(), std::strerror(errno));
            reported = true;
            out.close();
            out.clear();  // try to open again with the next batch
        } else {
            reported = false;
        }
        {
            std::lock_guard lock(m_);
            finished_ += batch.size();
            // The batch fails as a whole, even if some of its lines reached the file. Both counts
            // change under one lock, so Flush cannot see a batch finished but its failure missing.
            if (!ok) failed_ += batch.size();
        }
        done_.notify_all();
    }
}

}  // namespace tg::analytics
