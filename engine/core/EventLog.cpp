/*
 * Stamps each event with the running engine's frame and time, then gives the same JSON object to
 * the file, as one flushed line, and to the listeners in the order they were added. With neither a
 * file nor a listener, the event is dropped before that object is built.
 */
#include "engine/core/EventLog.h"

#include "engine/core/Engine.h"

namespace ms {

bool EventLog::open(const std::string& path) {
    auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*f) return false;
    file_ = std::move(f);
    return true;
}

void EventLog::close() { file_.reset(); }

void EventLog::write(const std::string& type, nlohmann::json fields) {
    if (!file_ && listeners_.empty()) return;
    nlohmann::json line = nlohmann::json::object();
    if (Engine::exists()) {
        line["frame"] = Engine::current().frameCount();
        line["t"] = Engine::current().time();
    } else {
        line["frame"] = 0;
        line["t"] = 0.0;
    }
    line["type"] = type;
    // Copied last, so a field named frame, t or type replaces the stamped value.
    for (auto& [k, v] : fields.items()) line[k] = v;
    if (file_) {
        *file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        file_->flush();
    }
    for (auto& [id, l] : listeners_) l(line);
}

int EventLog::addListener(Listener l) {
    listeners_.emplace_back(nextListener_, std::move(l));
    return nextListener_++;
}

void EventLog::removeListener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

}  // namespace ms
