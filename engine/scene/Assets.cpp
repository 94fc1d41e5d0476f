/*
 * Turns a kind and a plain name into a loaded, cached asset. Assets::get finds the folder and
 * loader in a table shared by the whole process, reads the JSON file through resolve and readFile,
 * parses it with parseJsonText and hands the document to the loader. Both the result and its
 * errors are cached, so a second request gives the same answer without touching the disk until
 * clear is called. Failures come back as lines of text, and an asset with even one error is
 * returned as null. A kind must be registered before it is asked for.
 */
#include "engine/scene/Assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Template.h"

namespace fs = std::filesystem;

namespace ms {

// Defined with the scene loader; named here so that the template kind is always present.
std::shared_ptr<Asset> loadTemplateAsset(const nlohmann::json& doc, const std::string& name, Assets& assets,
                                         std::vector<std::string>& errors);

namespace {

struct Kind {
    std::string folder;
    AssetLoaderWithContext loader;
};

// Built on first use, so a kind can be registered while other static objects are still being
// initialised. The map is ordered, which gives kinds() its alphabetical order.
std::map<std::string, Kind>& kindTable() {
    static std::map<std::string, Kind> table = [] {
        std::map<std::string, Kind> t;
        t["template"] = {"templates", &loadTemplateAsset};
        return t;
    }();
    return table;
}

// Line and column (from 1) of byte `pos`.
std::pair<int, int> lineColumn(const std::string& text, size_t pos) {
    int line = 1, col = 1;
    for (size_t i = 0; i < pos && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else ++col;
    }
    return {line, col};
}

// Compares whole path parts, not characters: /data/assets2/x is outside /data/assets although the
// text begins the same. The root itself counts as inside.
bool isInside(const fs::path& root, const fs::path& p) {
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty()) continue;  // a trailing separator
        if (q == p.end() || *r != *q) return false;
    }
    return true;
}

// Where the duplicate-key check stands: one frame per open object or array.
struct DupFrame {
    bool object;
    std::set<std::string> keys;  // objects: the keys seen so far
    std::string key;             // objects: the key being read
    size_t index;                // arrays: the element being read
};

// Builds a JSON Pointer from the open frames. An object at key "objects", an array at element 2
// and an object at key "a/b" give /objects/2/a~1b; the ~ and / inside a key are escaped so that
// they cannot pass for separators.
std::string pointerOf(const std::vector<DupFrame>& frames) {
    std::string out;
    for (const DupFrame& f : frames) {
        out += '/';
        if (!f.object) {
            out += std::to_string(f.index);
            continue;
        }
        for (char c : f.key) {
            if (c == '~') out += "~0";
            else if (c == '/') out += "~1";
            else out += c;
        }
    }
    return out;
}

}  // namespace

// Empty parts are left out along with their colon, so a missing pointer gives "file: message".
std::string formatError(const std::string& file, const std::string& pointer, const std::string& message) {
    std::string out;
    if (!file.empty()) out += file + ": ";
    if (!pointer.empty()) out += pointer + ": ";
    return out + message;
}

// Removes a top-level "generator" string, so loaders do not meet it as a field. A value of another
// type stays, and so does one in a nested object; a document that is not an object is left alone.
void dropGeneratorMark(nlohmann::json& doc) {
    if (auto it = doc.find("generator"); doc.is_object() && it != doc.end() && it->is_string()) doc.erase(it);
}

std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& file,
                                            std::vector<std::string>& errors, int maxDepth) {
    // nlohmann parses iteratively, but everything downstream walks the tree, so refuse deep
    // nesting before parsing.
    int depth = 0;
    // Brackets inside strings must not count as nesting, and an escaped quote must not end the
    // string.
    bool inString = false, escape = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escape) escape = false;
            else if (c == '\\') escape = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                auto [l, col] = lineColumn(text, i);
                errors.push_back(formatError(file, "",
                                             "malformed JSON: nesting deeper than " + std::to_string(maxDepth) +
                                                 " levels at line " + std::to_string(l) + ", column " +
                                                 std::to_string(col)));
                return std::nullopt;
            }
        } else if (c == ']' || c == '}') {
            // Surplus or mismatched closing brackets pass here; the parser below reports them.
            --depth;
        }
    }
    try {
        // nlohmann keeps the last of two equal keys without a word; a designer who gave a field
        // twice meant one of them, so each repeat is an error at its own pointer.
        std::vector<DupFrame> frames;
        // Repeats are collected instead of stopping at the first, so one pass reports them all.
        std::vector<std::string> dups;
        auto doc = nlohmann::json::parse(text, [&](int, nlohmann::json::parse_event_t ev, nlohmann::json& parsed) {
            using E = nlohmann::json::parse_event_t;
            switch (ev) {
                case E::object_start: frames.push_back({true, {}, {}, 0}); break;
                case E::array_start: frames.push_back({false, {}, {}, 0}); break;
                case E::key: {
                    DupFrame& top = frames.back();
                    // The key is stored before the check so that pointerOf names the repeated
                    // field itself, and it stays current while its value is read, giving nested
                    // frames their path.
                    top.key = parsed.get<std::string>();
                    if (!top.keys.insert(top.key).second)
                        dups.push_back(
                            formatError(file, pointerOf(frames),
                                        "duplicate key \"" + top.key + "\" (an object gives each key once)"));
                    break;
                }
                case E::object_end:
                case E::array_end:
                    frames.pop_back();
                    // The closed frame is popped first, so back() is now its parent. If that is an
                    // array, one element is finished and the index moves to the next; plain values
                    // do the same below.
                    if (!frames.empty() && !frames.back().object) ++frames.back().index;
                    break;
                case E::value:
                    if (!frames.empty() && !frames.back().object) ++frames.back().index;
                    break;
            }
            // Returning true keeps the parsed part; false would make nlohmann drop it from the
            // document.
            return true;
        });
        if (!dups.empty()) {
            errors.insert(errors.end(), dups.begin(), dups.end());
            return std::nullopt;
        }
        return doc;
    } catch (const nlohmann::json::parse_error& e) {
        // nlohmann counts bytes from 1 and lineColumn takes an offset from 0, so byte 5 becomes
        // position 4. Zero stays zero to avoid wrapping round.
        auto [l, col] = lineColumn(text, e.byte == 0 ? 0 : e.byte - 1);
        std::string what = e.what();
        // Keep nlohmann's description of what was expected, without its exception prefix and its
        // own position (we give ours).
        auto colon = what.find(": ");
        std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
        errors.push_back(formatError(
            file, "",
            "malformed JSON at line " + std::to_string(l) + ", column " + std::to_string(col) + ": " + detail));
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // A number too big for a double ("1e400") is not a parse_error and carries no position;
        // find the token nlohmann quotes to give one.
        std::string what = e.what();
        std::string where;
        auto q1 = what.find('\'');
        auto q2 = q1 == std::string::npos ? std::string::npos : what.find('\'', q1 + 1);
        if (q2 != std::string::npos) {
            auto pos = text.find(what.substr(q1 + 1, q2 - q1 - 1));
            if (pos != std::string::npos) {
                auto [l, col] = lineColumn(text, pos);
                where = " at line " + std::to_string(l) + ", column " + std::to_string(col);
            }
        }
        auto close = what.find("] ");
        std::string detail = close == std::string::npos ? what : what.substr(close + 2);
        errors.push_back(formatError(file, "", "malformed JSON" + where + ": " + detail));
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- kinds

bool Assets::registerKind(const std::string& kind, const std::string& folder, AssetLoader loader) {
    // Wraps the simpler loader so that the table holds one signature; the asset's name and the
    // registry are dropped on the way.
    return registerKind(kind, folder,
                        AssetLoaderWithContext([loader = std::move(loader)](
                                                   const nlohmann::json& doc, const std::string&, Assets&,
                                                   std::vector<std::string>& errors) { return loader(doc, errors); }));
}

bool Assets::registerKind(const std::string& kind, const std::string& folder, AssetLoaderWithContext loader) {
    // Registering a kind again replaces its folder and loader for every registry. Assets already
    // cached keep what the old loader made.
    kindTable()[kind] = {folder, std::move(loader)};
    return true;
}

bool Assets::hasKind(const std::string& kind) { return kindTable().count(kind) > 0; }

std::vector<std::string> Assets::kinds() {
    std::vector<std::string> out;
    for (auto& [k, v] : kindTable()) out.push_back(k);
    return out;
}

std::optional<std::string> Assets::folderOf(const std::string& kind) {
    auto it = kindTable().find(kind);
    if (it == kindTable().end()) return std::nullopt;
    return it->second.folder;
}

// ---------------------------------------------------------------- the registry

Assets::Assets(std::string root) : root_(std::move(root)) {}
Assets::~Assets() = default;

// Forgets assets, their remembered errors and kept scenes, so the next request reads the files
// again. Assets that callers still hold stay alive, and the resolved root is kept.
void Assets::clear() {
    cache_.clear();
    scenes_.clear();
}

std::shared_ptr<const SceneData> Assets::keptScene(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second;
}

void Assets::keepScene(const std::string& name, std::shared_ptr<const SceneData> data) {
    scenes_[name] = std::move(data);
}

// A name becomes one part of a path, so separators are refused, but "a..b" is fine. The limit is
// 128 bytes, not characters. The unsigned char matters: as signed values, UTF-8 bytes above 0x7f
// would be negative and fail as control characters.
bool Assets::isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

// Makes a refused name printable on one line: JSON escaping turns a newline into \n, and the outer
// quotes are cut off. Invalid UTF-8 is replaced, as nlohmann would otherwise throw while the error
// is being written.
std::string Assets::shownName(const std::string& name) {
    std::string quoted = nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return quoted.substr(1, quoted.size() - 2);
}

std::optional<std::string> Assets::resolve(const std::string& relative, std::string& error) const {
    // A zero byte would end the path early in system calls, so the file opened would differ from
    // the path checked.
    if (relative.empty() || relative.find('\0') != std::string::npos) {
        error = "empty or invalid path";
        return std::nullopt;
    }
    fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = "absolute path \"" + relative + "\" is not allowed (paths are relative to the assets folder)";
        return std::nullopt;
    }
    // Any ".." is refused, even in "a/../b", which would stay inside.
    for (auto& part : rel)
        if (part == "..") {
            error = "path \"" + relative + "\" leaves the assets folder";
            return std::nullopt;
        }
    std::error_code ec;
    // Kept after the first success, so a later change of working directory does not move a
    // relative root. A failure is not kept and is tried again next time.
    if (canonicalRoot_.empty()) {
        fs::path root = fs::weakly_canonical(fs::absolute(root_, ec), ec);
        if (ec) {
            error = "assets folder \"" + root_ + "\" cannot be read: " + ec.message();
            return std::nullopt;
        }
        canonicalRoot_ = root;
    }
    const fs::path& root = canonicalRoot_;
    // The root is resolved once; below it, each part of the path is looked at (not followed) until
    // one is missing. Only a path through a symlink needs resolving as a whole.
    fs::path full = root;
    bool linked = false;
    for (auto part = rel.begin(); part != rel.end(); ++part) {
        if (part->empty() || *part == ".") continue;
        full /= *part;
        auto st = fs::symlink_status(full, ec);
        if (ec || st.type() == fs::file_type::not_found) {
            // Nothing can exist below a missing part, so the remaining parts are appended
            // unexamined. A missing file therefore still resolves to a path, and readFile is what
            // reports it.
            for (++part; part != rel.end(); ++part) full /= *part;
            full = full.lexically_normal();
            break;
        }
        if (fs::is_symlink(st)) {
            linked = true;
            break;
        }
    }
    // A missing part may have left an error code behind, which is no failure here and would trip
    // the check below.
    ec.clear();
    // Following symlinks: a link inside the folder may not lead out of it.
    if (linked) full = fs::weakly_canonical(root / rel, ec);
    if (ec) {
        error = "path \"" + relative + "\" cannot be resolved: " + ec.message();
        return std::nullopt;
    }
    if (!isInside(root, full)) {
        error = "path \"" + relative + "\" leaves the assets folder";
        return std::nullopt;
    }
    return full.string();
}

std::optional<std::string> Assets::readFile(const std::string& relative, std::string& error) const {
    auto full = resolve(relative, error);
    if (!full) return std::nullopt;
    std::error_code ec;
    // This status follows symlinks, so a link is judged by its target. The type is checked before
    // the size, since a folder or device has no useful file size.
    auto status = fs::status(*full, ec);
    if (ec || !fs::exists(status)) {
        error = "no such file";
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        error = "not a regular file";
        return std::nullopt;
    }
    auto size = fs::file_size(*full, ec);
    if (ec) {
        error = "cannot be read: " + ec.message();
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileBytes) {
        error = "file too large (" + std::to_string(size) + " bytes; at most " + std::to_string(kMaxFileBytes) + ")";
        return std::nullopt;
    }
    std::ifstream in(*full, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // If the file shrank after its size was taken, this cuts off the unread zero bytes at the end.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

bool Assets::exists(const std::string& kind, const std::string& name) const {
    auto folder = folderOf(kind);
    if (!folder || !isPlainName(name)) return false;
    std::string err;
    auto full = resolve(*folder + "/" + name + ".json", err);
    std::error_code ec;
    // Looks for the file without reading it, so true does not promise that get will succeed.
    return full && fs::is_regular_file(*full, ec);
}

std::vector<std::string> Assets::list(const std::string& kind) const {
    std::vector<std::string> out;
    auto folder = folderOf(kind);
    if (!folder) return out;
    std::string err;
    auto dir = resolve(*folder, err);
    std::error_code ec;
    if (!dir || !fs::is_directory(*dir, ec)) return out;
    // An unknown kind or a missing folder gives an empty list, not an error. Names are sorted
    // afterwards because directory order is unspecified.
    for (auto it = fs::directory_iterator(*dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".json") continue;
        out.push_back(p.stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::shared_ptr<Asset> Assets::get(const std::string& kind, const std::string& name, std::vector<std::string>* errors) {
    auto add = [&](const std::vector<std::string>& more) {
        if (errors) errors->insert(errors->end(), more.begin(), more.end());
    };
    auto k = kindTable().find(kind);
    if (k == kindTable().end()) {
        add({"unknown asset kind \"" + kind + "\""});
        return nullptr;
    }
    const std::string file = k->second.folder + "/" + name + ".json";
    if (!isPlainName(name)) {
        add({formatError(
            k->second.folder + "/" + shownName(name) + ".json", "",
            "asset name \"" + shownName(name) + "\" is not a plain name (no folders, \"..\" or control characters)")});
        return nullptr;
    }
    auto key = std::make_pair(kind, name);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        // An entry still loading means the request came from within its own loader. If A asks for
        // B and B asks for A, the inner request for A ends here with null instead of recursing
        // without end.
        if (it->second.loading) {
            add({formatError(file, "", kind + " \"" + name + "\" contains itself")});
            return nullptr;
        }
        // Earlier errors are handed out again, so each asset that uses a broken one learns why;
        // checkAssets removes the repeats.
        add(it->second.errors);
        return it->second.asset;
    }
    Entry& e = cache_[key];
    // Must be set before the loader runs, as the check for self-containing assets depends on it.
    e.loading = true;
    std::string err;
    std::vector<std::string> errs;
    std::shared_ptr<Asset> asset;
    if (auto text = readFile(file, err)) {
        if (auto doc = parseJsonText(*text, file, errs)) {
            dropGeneratorMark(*doc);
            std::vector<std::string> own;
            // A loader of another module must not take the whole load down with it.
            try {
                asset = k->second.loader(*doc, name, *this, own);
            } catch (const std::exception& ex) {
                own.push_back(std::string("could not be loaded: ") + ex.what());
                asset = nullptr;
            }
            for (auto& o : own) {
                // Loaders of other kinds give "<pointer>: <message>"; ours already name the file.
                if (o.rfind(file, 0) == 0 || (o.find(".json: ") != std::string::npos)) errs.push_back(o);
                else errs.push_back(formatError(file, "", o));
            }
            if (!asset && errs.empty()) errs.push_back(formatError(file, "", "could not be loaded"));
            // A loader may return an asset and still report errors; the asset is then dropped, so
            // callers never get a half-valid one.
            if (!errs.empty()) asset = nullptr;
        }
    } else {
        errs.push_back(formatError(file, "", err));
    }
    if (asset) asset->setAssetName(name);
    // Looked up afresh because the loader was given this registry and may have added entries or
    // cleared it. Failures are stored too, and loading must be reset on every outcome, or later
    // requests would report a cycle.
    Entry& done = cache_[key];
    done.loading = false;
    done.asset = asset;
    done.errors = errs;
    add(errs);
    return asset;
}

std::shared_ptr<Template> Assets::templ(const std::string& name, std::vector<std::string>* errors) {
    // Null when loading failed, and also when the loader made something other than a Template.
    return std::dynamic_pointer_cast<Template>(get(Template::kKind, name, errors));
}

}  // namespace ms
