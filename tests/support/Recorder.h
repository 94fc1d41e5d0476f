/*
 * Logs the lifecycle callbacks of a behaviour as text so a test can check which ran, how often and
 * in what order. Each Recorder override goes through `rec`, which appends "label.what" to the
 * CallLog the test supplies. Recorders sharing one log leave a single timeline of their calls.
 */
#pragma once
// A behaviour that writes every callback it gets into a shared log, for lifecycle tests.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace mstest {

struct CallLog {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    bool has(const std::string& s) const {
        for (auto& l : lines)
            if (l == s) return true;
        return false;
    }
    int count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines)
            if (l == s) ++n;
        return n;
    }
    // Gives the first match only. A missing line gives -1, which sorts before every real index, so
    // an order check should also make sure that both lines are there.
    int indexOf(const std::string& s) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return static_cast<int>(i);
        return -1;
    }
};

class Recorder : public ms::Behaviour {
public:
    CallLog* log = nullptr;
    std::string label = "r";
    void rec(const char* what) {
        // Without a log the callback is dropped, so `log` has to be set before the first callback
        // a test wants to see.
        if (log) log->add(label + "." + what);
    }

protected:
    void awake() override { rec("awake"); }
    void onEnable() override { rec("enable"); }
    void start() override { rec("start"); }
    void update() override { rec("update"); }
    void fixedUpdate() override { rec("fixed"); }
    void lateUpdate() override { rec("late"); }
    void onDisable() override { rec("disable"); }
    void onDestroy() override { rec("destroy"); }
};

}  // namespace mstest
