#pragma once
// The run's event log: JSON Lines, one event a line, each with "frame", "t" and "type".
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ms {

class EventLog {
public:
    using Listener = std::function<void(const nlohmann::json&)>;

    // Opens the file; returns false (and leaves the log closed) when it cannot be written.
    bool open(const std::string& path);
    void close();
    // Adds "frame", "t" and "type" to `fields` and writes the line.
    void write(const std::string& type, nlohmann::json fields = nlohmann::json::object());
    int addListener(Listener l);
    void removeListener(int id);

private:
    std::unique_ptr<std::ofstream> file_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace ms
