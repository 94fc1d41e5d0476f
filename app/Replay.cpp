/*
 * Turns play into a text of JSON lines and back. The recorder gathers input frames and state
 * hashes in memory; save writes a header line, then frames and checks merged by frame number, then
 * a closing line. Reading applies strict tests to each line and gives either a whole Replay or
 * nothing and an error text. Both directions share one table of input names and one 16-digit form
 * for hashes. The merge relies on frames and checks having been added in frame order, and the
 * reader refuses a file whose frames go backwards.
 */
#include "app/Replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Decimal.h"
#include "engine/core/Engine.h"
#include "engine/services/Ads.h"
#include "engine/store/SettingsStore.h"
#include "game/level/GameManager.h"

namespace ms::app {

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

namespace {

// A float written as its shortest decimal, which reads back as the same float.
double shortest(float v) { return shortestDecimal(v); }

// FNV-1a, 64 bits: small, and the same everywhere.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes, so the width of the type counts and floats are compared bit by bit:
    // 0.0 and -0.0 give different hashes. A type with padding must not be passed, as its padding
    // bytes are not defined.
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    // The closing zero byte is hashed too, so that "ab" followed by "c" differs from "a" followed
    // by "bc".
    void text(const std::string& s) { bytes(s.data(), s.size() + 1); }
};

struct KindName {
    InputRecord::Kind kind;
    const char* name;
};
// These names are part of the file format, used by toJson to write and inputFromJson to read.
// Changing one makes earlier recordings unreadable. A kind with no row here is written with an
// empty name, which the reader refuses.
constexpr KindName kKinds[] = {
    {InputRecord::Kind::KeyDown, "kd"},        {InputRecord::Kind::KeyUp, "ku"},
    {InputRecord::Kind::PressKey, "kp"},       {InputRecord::Kind::PointerDown, "pd"},
    {InputRecord::Kind::PointerMove, "pm"},    {InputRecord::Kind::PointerUp, "pu"},
    {InputRecord::Kind::Scroll, "sc"},         {InputRecord::Kind::Analog, "an"},
    {InputRecord::Kind::VirtualAxis, "va"},    {InputRecord::Kind::VirtualPress, "vp"},
    {InputRecord::Kind::VirtualRelease, "vr"}, {InputRecord::Kind::Click, "cl"},
    {InputRecord::Kind::AdClose, "ac"},
};

// These kinds carry a position and a pointer id instead of a name.
bool isPointer(InputRecord::Kind k) {
    return k == InputRecord::Kind::PointerDown || k == InputRecord::Kind::PointerMove ||
           k == InputRecord::Kind::PointerUp;
}
// These kinds carry a float. Scroll has the value alone, the other two have it after their name.
bool hasValue(InputRecord::Kind k) {
    return k == InputRecord::Kind::Scroll || k == InputRecord::Kind::Analog || k == InputRecord::Kind::VirtualAxis;
}

// Takes exactly 16 lower-case digits, the form hashText writes, so the shifts fill the 64 bits
// without losing any. `out` may be partly filled when this returns false.
bool parseHex(const json& j, uint64_t& out) {
    if (!j.is_string()) return false;
    const std::string& t = j.get_ref<const std::string&>();
    if (t.size() != 16) return false;
    out = 0;
    for (char c : t) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        out = out << 4 | static_cast<uint64_t>(d);
    }
    return true;
}

// A script's advert choices in the script's own form, so that the script parser reads them back.
ordered adsJson(const ScriptAds& a) {
    // Whatever is neither Always nor Never is written as "load".
    auto readiness = [](int r) {
        return r == static_cast<int>(AdReadiness::Always)  ? "ready"
               : r == static_cast<int>(AdReadiness::Never) ? "never"
                                                           : "load";
    };
    // Only the choices that are set get a key, which keeps an unset delay apart from a delay of 0.
    ordered j = ordered::object();
    if (a.interstitial) j["interstitial"] = readiness(*a.interstitial);
    if (a.rewarded) j["rewarded"] = readiness(*a.rewarded);
    if (a.initDelay) j["initDelay"] = *a.initDelay;
    if (a.videoSeconds) j["videoSeconds"] = *a.videoSeconds;
    if (a.closeAfter) j["closeAfter"] = *a.closeAfter;
    if (a.closeEarly) j["closeEarly"] = *a.closeEarly;
    return j;
}

json stepJson(const ScriptStep& s) {
    json j = {{"t", s.t}};
    switch (s.kind) {
        case ScriptStep::Kind::Call:
            j["call"] = s.target;
            j["args"] = s.args;
            break;
        case ScriptStep::Kind::Probe: j["probe"] = s.target; break;
        case ScriptStep::Kind::Set:
            j["set"] = s.target;
            j["value"] = s.value;
            break;
        default: break;  // inputs are recorded as they arrive, not as steps
    }
    return j;
}

}  // namespace

// The layout depends on the kind: a pointer press gives ["pd",10.5,20.0,0], a key ["kd","Space"],
// a scroll ["sc",0.5], and an advert close ["ac"] alone. inputFromJson expects these same lengths,
// so the two must change together.
json toJson(const InputRecord& r) {
    const char* name = "";
    for (auto& k : kKinds)
        if (k.kind == r.kind) name = k.name;
    json j = json::array({name});
    if (isPointer(r.kind)) {
        // Widening a float directly would write 0.1 as 0.10000000149011612; the shortest form
        // keeps the line short and still reads back as the same float.
        j.push_back(shortest(r.position.x));
        j.push_back(shortest(r.position.y));
        j.push_back(r.pointerId);
    } else if (r.kind == InputRecord::Kind::Scroll) {
        j.push_back(shortest(r.value));
    } else if (r.kind == InputRecord::Kind::AdClose) {
        // nothing more: the advert on screen
    } else {
        j.push_back(r.name);
        if (hasValue(r.kind)) j.push_back(shortest(r.value));
    }
    return j;
}

// Refuses an entry with too few or too many elements as well as one of the wrong type, so that no
// field is silently left at its default or dropped.
std::optional<InputRecord> inputFromJson(const json& j) {
    if (!j.is_array() || j.empty() || !j[0].is_string()) return std::nullopt;
    InputRecord r;
    bool known = false;
    for (auto& k : kKinds)
        if (j[0] == k.name) {
            r.kind = k.kind;
            known = true;
        }
    if (!known) return std::nullopt;
    // The index is tested first because [] on a const JSON array does not check its bounds.
    auto number = [&](size_t i, float& out) {
        if (i >= j.size() || !j[i].is_number()) return false;
        double d = j[i].get<double>();
        if (!std::isfinite(d)) return false;
        out = static_cast<float>(d);
        return true;
    };
    if (isPointer(r.kind)) {
        if (j.size() != 4 || !number(1, r.position.x) || !number(2, r.position.y) || !j[3].is_number_integer())
            return std::nullopt;
        r.pointerId = j[3].get<int>();
    } else if (r.kind == InputRecord::Kind::Scroll) {
        if (j.size() != 2 || !number(1, r.value)) return std::nullopt;
    } else if (r.kind == InputRecord::Kind::AdClose) {
        if (j.size() != 1) return std::nullopt;
    } else {
        // A name alone makes two elements, a name with a value three: ["an","Horizontal",0.5]
        // needs all three.
        if (j.size() != (hasValue(r.kind) ? 3u : 2u) || !j[1].is_string()) return std::nullopt;
        r.name = j[1].get<std::string>();
        if (hasValue(r.kind) && !number(2, r.value)) return std::nullopt;
    }
    return r;
}

// Identifies the running program by hashing its own executable, so a rebuild that changes its
// bytes gets another id. The static keeps the result, and the file is read only on the first call.
std::string buildId() {
    static const std::string id = [] {
        std::ifstream in("/proc/self/exe", std::ios::binary);
        Fnv f;
        // The last piece makes read fail for being short, yet gcount still gives its length, so
        // the loop takes it as well. A file of 70000 bytes is hashed as 65536 and then 4464; the
        // next read yields nothing and ends the loop.
        char buf[1 << 16];
        while (in.read(buf, sizeof buf) || in.gcount() > 0) f.bytes(buf, static_cast<size_t>(in.gcount()));
        return hashText(f.h);
    }();
    return id;
}

// Padded with zeros to 16 digits because parseHex accepts no other length: 255 becomes
// "00000000000000ff". The buffer's 17th byte is for the terminator.
std::string hashText(uint64_t h) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Condenses the game's state into one number, so that two runs can be compared at a given frame.
// Values are fed in sequence, so the order in which objects are visited matters as much as their
// names and positions. Adding, removing or reordering a value changes the hashes and makes those
// in existing recordings mismatch.
uint64_t stateHash(Engine& engine) {
    Fnv f;
    engine.forEachObject([&](GameObject& g) {
        // Inactive objects add nothing, so one that moves while switched off does not affect the
        // hash.
        if (!g.activeInHierarchy()) return true;
        f.text(g.name());
        Vec3 p = g.transform()->position();
        f.value(p.x);
        f.value(p.y);
        f.value(p.z);
        return true;
    });
    if (GameManager* gm = GameManager::instance.get()) {
        f.value(gm->playerHealth);
        f.value(gm->robotdestroycounter);
    }
    f.value(SettingsStore::current().getInt("totalGolds"));
    // A value from the random generator goes in as well, so that runs whose random draws differ
    // can be told apart before an object shows it.
    f.value(engine.random().peek());
    return f.h;
}

// ---------------------------------------------------------------- recording

ReplayRecorder::ReplayRecorder(ReplayHeader header, int64_t maxFrames)
    : header_(std::move(header)), maxFrames_(maxFrames) {}

// The limit is on the frame number, not on how many frames are kept: with a limit of 100, frame 99
// is stored and frame 100 is not. It is tested before the frame is looked at, so even a frame
// without input marks the recorder full.
void ReplayRecorder::addFrame(ReplayFrame f) {
    if (f.frame >= maxFrames_) {
        if (!full_) std::fprintf(stderr, "mechshift: the replay buffer is full; later play is not kept\n");
        full_ = true;
        return;
    }
    // Frames in which nothing happened are not stored, so the numbers in the file have gaps.
    if (!f.inputs.empty() || f.resize) frames_.push_back(std::move(f));
}

// Checks stop together with the inputs, as later hashes could not be reproduced from a recording
// that lacks the later input.
void ReplayRecorder::addCheck(ReplayCheck c) {
    if (!full_) checks_.push_back(c);
}

bool ReplayRecorder::save(const std::string& path, int64_t endFrame, uint64_t endHash, std::string& error) const {
    ordered head = {{"replay", "mechshift"},  {"version", ReplayHeader::kVersion},
                    {"build", header_.build}, {"seed", header_.seed},
                    {"fps", header_.fps},     {"window", header_.window}};
    if (header_.scene) head["scene"] = *header_.scene;
    if (header_.level) head["level"] = *header_.level;
    ordered store = ordered::object();
    // Integers and floats stay distinct in the text: an int 1 is written as 1 and a float 1 as
    // 1.0, and the reader chooses the type from that.
    for (auto& [k, v] : header_.store)
        store[k] = std::holds_alternative<int>(v) ? json(std::get<int>(v)) : json(std::get<float>(v));
    head["store"] = store;
    ordered preset = ordered::object();
    for (auto& [k, v] : header_.preset)
        preset[k] = std::holds_alternative<int>(v) ? json(std::get<int>(v)) : json(std::get<float>(v));
    head["preset"] = preset;
    ordered steps = ordered::array();
    // stepJson returns the JSON type that sorts its keys; the trip through text turns it into the
    // one that keeps their order, as the header uses.
    for (auto& s : header_.steps) steps.push_back(ordered::parse(stepJson(s).dump()));
    head["steps"] = steps;
    if (header_.ads) head["ads"] = adsJson(*header_.ads);

    // Lines go out in frame order, each check after the inputs of its frame.
    std::string tmp = path + ".part";
    std::ostringstream out;
    out << head.dump() << '\n';
    // `c` is the next check to write and only moves forward. With frames 3 and 7 and checks at 3
    // and 5, the lines come out as frame 3, check 3, check 5, frame 7.
    size_t c = 0;
    // A full recording ends at its limit: with a limit of 300 and play up to frame 500, the
    // closing line says 300.
    const int64_t last = full_ ? std::min(endFrame, maxFrames_) : endFrame;
    for (auto& f : frames_) {
        for (; c < checks_.size() && checks_[c].frame < f.frame; ++c)
            out << ordered{{"f", checks_[c].frame}, {"s", checks_[c].second}, {"hash", hashText(checks_[c].hash)}}
                       .dump()
                << '\n';
        ordered line = {{"f", f.frame}};
        if (!f.inputs.empty()) {
            ordered in = ordered::array();
            for (auto& r : f.inputs) in.push_back(ordered::parse(toJson(r).dump()));
            line["in"] = in;
        }
        if (f.resize) line["size"] = {f.resize->x, f.resize->y};
        out << line.dump() << '\n';
    }
    // Writes the checks that come at or after the last stored frame, or all of them when no frame
    // was stored.
    for (; c < checks_.size(); ++c)
        out << ordered{{"f", checks_[c].frame}, {"s", checks_[c].second}, {"hash", hashText(checks_[c].hash)}}.dump()
            << '\n';
    ordered end = {{"end", last}};
    // Left out for a full recording, whose closing frame can be earlier than the moment endHash
    // was taken. The reader treats the hash as optional.
    if (!full_) end["hash"] = hashText(endHash);
    out << end.dump() << '\n';
    // Made afresh, so that a file or link left in its place is replaced, never written through.
    const std::string bytes = out.str();
    ::unlink(tmp.c_str());
    // O_EXCL makes the open fail if the name exists, which is why a leftover from an earlier save
    // has to be unlinked first.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool written = fd >= 0;
    // One write may take only part of the bytes, so the loop goes on from where it stopped. A
    // return of zero or less ends it as a failure.
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        written = n > 0;
        if (written) done += static_cast<size_t>(n);
    }
    // Closing can report a write error that was held back until then, so it counts as a failed
    // save.
    if (fd >= 0 && ::close(fd) != 0) written = false;
    if (!written) {
        error = "cannot write '" + tmp + "'";
        std::error_code ec;
        // Removed only if this call created it; when the open failed, whatever has that name is
        // not ours.
        if (fd >= 0) std::filesystem::remove(tmp, ec);
        return false;
    }
    std::error_code ec;
    // The temporary file lies in the same directory, so the rename replaces the target in one
    // step: `path` holds either the earlier file or the complete new one.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "cannot write '" + path + "': " + ec.message();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- reading

namespace {
std::optional<Replay> parseReplayLines(std::string_view all, const std::string& path, std::string& error);
}  // namespace

std::optional<Replay> loadReplay(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "'";
        return std::nullopt;
    }
    // Sized before it is read: a huge file is refused, not loaded.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    // tellg gives -1 on failure. That has to be caught before the cast below, which would turn it
    // into a huge unsigned size.
    if (size < 0) {
        error = "cannot read '" + path + "'";
        return std::nullopt;
    }
    if (static_cast<uint64_t>(size) > ReplayLimits::kMaxFileBytes) {
        error = path + ": too large for a replay (" + std::to_string(size) + " bytes; at most " +
                std::to_string(ReplayLimits::kMaxFileBytes) + ")";
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(size), '\0');
    // Exactly `size` bytes must arrive, so a file that shrank since it was measured is an error
    // and not a text padded with zeros.
    if (!in.read(text.data(), size)) {
        error = "cannot read '" + path + "'";
        return std::nullopt;
    }
    return parseReplay(text, path, error);
}

// Turns JSON exceptions into the same empty result and error text as the other failures, so
// callers have one way to handle both.
std::optional<Replay> parseReplay(std::string_view all, const std::string& path, std::string& error) {
    try {
        return parseReplayLines(all, path, error);
    } catch (const json::exception& e) {  // a value of the wrong type that a check let through
        error = path + ": damaged (" + e.what() + ")";
        return std::nullopt;
    }
}

namespace {
std::optional<Replay> parseReplayLines(std::string_view all, const std::string& path, std::string& error) {
    // Tested here as well as in loadReplay, because parseReplay can be given text that never came
    // from a file.
    if (all.size() > ReplayLimits::kMaxFileBytes) {
        error = path + ": too large for a replay (at most " + std::to_string(ReplayLimits::kMaxFileBytes) + " bytes)";
        return std::nullopt;
    }
    // Returns nullopt so that a test can report and leave in one statement; the message reads
    // "path:line: reason".
    auto fail = [&](size_t line, const std::string& what) {
        error = path + ":" + std::to_string(line) + ": " + what;
        return std::nullopt;
    };
    Replay r;
    size_t lineNo = 0;
    int64_t lastFrame = -1;
    size_t inputs = 0;
    for (size_t pos = 0; pos < all.size();) {
        const size_t nl = all.find('\n', pos);
        const std::string_view text = all.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? all.size() : nl + 1;
        // Blank lines are counted though skipped, which keeps the numbers in messages equal to
        // those an editor shows.
        ++lineNo;
        if (text.empty()) continue;
        if (text.size() > ReplayLimits::kMaxLineBytes)
            return fail(lineNo, "line longer than " + std::to_string(ReplayLimits::kMaxLineBytes) + " bytes");
        if (r.endFrame) return fail(lineNo, "lines after the closing line");
        // The last argument turns exceptions off: text that is not JSON gives a discarded value,
        // and the error can name its line.
        json j = json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail(lineNo, "not a JSON object (the file is damaged)");
        if (lineNo == 1) {
            if (!j.contains("replay") || j["replay"] != "mechshift") return fail(1, "not a Mechshift replay");
            // A missing key needs no test of its own: [] on this non-const object inserts a null,
            // which fails the type test. The other required fields rely on this too.
            if (!j["version"].is_number_integer()) return fail(1, "no format version");
            int version = j["version"].get<int>();
            // Compared before the remaining fields are read, so that a newer format is reported as
            // such and not as a missing field.
            if (version > ReplayHeader::kVersion)
                return fail(1, "written by a newer version of the game (format " + std::to_string(version) + ")");
            if (version < 1) return fail(1, "unknown format version " + std::to_string(version));
            if (!j["build"].is_string() || !j["seed"].is_number_unsigned() || !j["fps"].is_number())
                return fail(1, "expected \"build\", \"seed\" and \"fps\"");
            r.header.build = j["build"];
            r.header.seed = j["seed"];
            r.header.fps = j["fps"];
            if (j.contains("window") && !j["window"].is_boolean()) return fail(1, "\"window\" is not true or false");
            r.header.window = j.contains("window") && j["window"].get<bool>();
            if (!(r.header.fps >= 1 && r.header.fps <= 1000)) return fail(1, "\"fps\" out of range 1 to 1000");
            if (j.contains("scene")) {
                if (!j["scene"].is_string()) return fail(1, "\"scene\" is not a name");
                r.header.scene = j["scene"].get<std::string>();
            }
            if (j.contains("level")) {
                if (!j["level"].is_number_integer() || j["level"] < 1 || j["level"] > 24)
                    return fail(1, "\"level\" is not 1 to 24");
                r.header.level = j["level"].get<int>();
            }
            if (!j["store"].is_object()) return fail(1, "expected \"store\"");
            for (auto& [k, v] : j["store"].items()) {
                if (v.is_number_integer() && v >= INT32_MIN && v <= INT32_MAX)
                    r.header.store.emplace_back(k, v.get<int>());
                else if (v.is_number_float() && std::isfinite(v.get<double>()))
                    r.header.store.emplace_back(k, v.get<float>());
                else return fail(1, "store value of \"" + k + "\" is not a 32-bit integer or a finite number");
            }
            // The presets and steps are a script's, and the script parser checks them.
            std::string why;
            // Absent presets and steps become empty ones, which lets a header without them pass
            // through the script parser.
            json asScript = {{"store", j.contains("preset") ? j["preset"] : json::object()},
                             {"steps", j.contains("steps") ? j["steps"] : json::array()}};
            if (j.contains("ads")) asScript["ads"] = j["ads"];
            auto script = parseScript(asScript.dump(), why);
            if (!script) return fail(1, why);
            r.header.preset = std::move(script->store);
            r.header.steps = std::move(script->steps);
            r.header.ads = script->ads;
            continue;
        }
        // Must come before the test for "hash", since a closing line may carry one too and would
        // otherwise be taken for a check.
        if (j.contains("end")) {
            if (!j["end"].is_number_integer() || j["end"] < lastFrame || j["end"] > ReplayHeader::kMaxFrames)
                return fail(lineNo, "bad closing line (its frame must be from the last frame to " +
                                        std::to_string(ReplayHeader::kMaxFrames) + ")");
            r.endFrame = j["end"].get<int64_t>();
            if (j.contains("hash")) {
                uint64_t h = 0;
                if (!parseHex(j["hash"], h)) return fail(lineNo, "bad state hash");
                r.endHash = h;
            }
            continue;
        }
        if (!j["f"].is_number_integer() || j["f"] < 0 || j["f"] > ReplayHeader::kMaxFrames)
            return fail(lineNo, "expected a frame number \"f\" from 0 to " + std::to_string(ReplayHeader::kMaxFrames));
        int64_t f = j["f"];
        // An equal number is allowed, because the check of a frame follows the line with its
        // inputs; only going back is refused.
        if (f < lastFrame) return fail(lineNo, "frames out of order");
        lastFrame = f;
        if (j.contains("hash")) {
            uint64_t h = 0;
            if (!parseHex(j["hash"], h) || !j["s"].is_number_integer() || j["s"] < 0 ||
                j["s"] > ReplayHeader::kMaxFrames)
                return fail(lineNo, "bad state hash");
            r.checks.push_back({f, j["s"].get<int>(), h});
            continue;
        }
        // A second line for the same frame adds its inputs behind the first's, while a second size
        // replaces the earlier one.
        ReplayFrame& frame = r.frames[f];
        frame.frame = f;
        if (j.contains("in")) {
            if (!j["in"].is_array()) return fail(lineNo, "\"in\" is not a list");
            for (auto& e : j["in"]) {
                // Counted over the whole file and not per frame, so spreading inputs over many
                // lines does not get round the limit.
                if (++inputs > ReplayLimits::kMaxInputs)
                    return fail(lineNo, "more than " + std::to_string(ReplayLimits::kMaxInputs) + " inputs");
                auto rec = inputFromJson(e);
                if (!rec) return fail(lineNo, "not an input: " + e.dump());
                frame.inputs.push_back(*rec);
            }
        }
        if (j.contains("size")) {
            const json& s = j["size"];
            // Each side must lie from 1 to 8192: [1280,720] passes, [0,720] does not.
            if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number() || !(s[0] >= 1) ||
                !(s[1] >= 1) || !(s[0] <= 8192) || !(s[1] <= 8192))
                return fail(lineNo, "bad window size");
            frame.resize = Vec2(s[0].get<float>(), s[1].get<float>());
        }
    }
    if (lineNo == 0) {
        error = path + ": empty file, not a replay";
        return std::nullopt;
    }
    // A recording without a closing line is accepted too; endFrame then stays unset.
    return r;
}
}  // namespace

}  // namespace ms::app
