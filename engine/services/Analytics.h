#pragma once
// Analytics: progression events (a status and a text). `LocalAnalytics` appends each event as one
// JSON line to a file in the data directory and writes it to the event log as
// {"type":"analytics","status":...,"text":...}. Nothing is sent anywhere. The file is capped: once
// it reaches `kDefaultFileLimit` bytes it becomes "<file>.1" (replacing an older one) and a new
// file is begun, so a long-lived install keeps at most about twice the limit. Events sent before the
// service is started (the consent screen starts it) are dropped, not queued: they were never
// agreed to.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace ms {

enum class ProgressionStatus { Start, Complete, Fail };
const char* progressionStatusName(ProgressionStatus s);

class Analytics {
public:
    virtual ~Analytics() = default;

    // The service of the running engine, or null when the run has none.
    static Analytics* instance();
    // Sends through the running engine's service, if there is one.
    static void progression(ProgressionStatus status, const std::string& text) {
        if (auto* a = instance()) a->progressionEvent(status, text);
    }

    virtual void initialize() = 0;
    void start() { initialize(); }
    virtual bool started() const = 0;
    virtual void progressionEvent(ProgressionStatus status, const std::string& text) = 0;
};

class LocalAnalytics final : public EngineModule, public Analytics {
public:
    struct Event {
        ProgressionStatus status;
        std::string text;
    };

    static constexpr std::uintmax_t kDefaultFileLimit = 1 << 20;

    // `filePath` empty: events go to the event log only.
    explicit LocalAnalytics(std::string filePath = {}, std::uintmax_t fileLimit = kDefaultFileLimit);
    // The file "analytics.jsonl" in `dataDir` (empty: the default data directory).
    static std::string fileIn(const std::string& dataDir);

    void initialize() override;
    bool started() const override { return started_; }
    void progressionEvent(ProgressionStatus status, const std::string& text) override;

    const std::vector<Event>& recorded() const { return recorded_; }
    const std::string& filePath() const { return path_; }
    // False once a write to the file failed (events are still kept in memory and logged).
    bool fileHealthy() const { return fileHealthy_; }

private:
    void rotateIfFull();

    std::string path_;
    std::uintmax_t fileLimit_;
    bool started_ = false;
    bool fileHealthy_ = true;
    std::vector<Event> recorded_;
};

}  // namespace ms
