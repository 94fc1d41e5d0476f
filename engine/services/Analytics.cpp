#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/store/SettingsStore.h"

namespace ms {

const char* progressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "Start";
}

Analytics* Analytics::instance() {
    if (!Engine::exists()) return nullptr;
    return Engine::current().module<Analytics>();
}

LocalAnalytics::LocalAnalytics(std::string filePath, std::uintmax_t fileLimit)
    : path_(std::move(filePath)), fileLimit_(fileLimit) {}

std::string LocalAnalytics::fileIn(const std::string& dataDir) {
    // Never the working directory by accident.
    std::string dir = dataDir.empty() ? defaultDataDir() : dataDir;
    return (std::filesystem::path(dir) / "analytics.jsonl").string();
}

void LocalAnalytics::initialize() { started_ = true; }

void LocalAnalytics::rotateIfFull() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path_, ec);
    if (ec || size < fileLimit_) return;
    // rename() replaces the older generation in one step. Should it fail, the file keeps growing
    // rather than losing events, and we stop trying (and saying so) for this run.
    fs::rename(path_, path_ + ".1", ec);
    if (ec) {
        std::cerr << "analytics: cannot rotate " << path_ << " (" << ec.message() << ")\n";
        fileLimit_ = UINTMAX_MAX;
    }
}

void LocalAnalytics::progressionEvent(ProgressionStatus status, const std::string& text) {
    if (!started_) return;
    recorded_.push_back({status, text});
    const char* name = progressionStatusName(status);
    if (Engine::exists()) Engine::current().events().write("analytics", {{"status", name}, {"text", text}});
    if (path_.empty() || !fileHealthy_) return;

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path_);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    rotateIfFull();
    long long unixTime =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    nlohmann::json line = {{"time", unixTime}, {"status", name}, {"text", text}};
    const std::string bytes = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    // A link in the log's place is not followed: the events are written nowhere but here.
    const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0) ::close(fd);
    if (!written) {
        // Said once; the run goes on with the events in memory and in the event log.
        fileHealthy_ = false;
        std::cerr << "analytics: cannot write " << path_ << "; events are no longer saved to it\n";
    }
}

}  // namespace ms
