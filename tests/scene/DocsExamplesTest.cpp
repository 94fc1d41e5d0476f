// Every JSON example in docs/ is real: a scene or template example loads against the shipped
// assets without errors, a build list names scenes that exist, and anything else at least parses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"

namespace fs = std::filesystem;

namespace {

struct Example {
    std::string where;  // file and line, for messages
    std::string text;
};

// The ```json fenced blocks of a markdown file.
std::vector<Example> jsonBlocks(const fs::path& file) {
    std::ifstream in(file);
    std::vector<Example> out;
    std::string line, body;
    int lineNo = 0, start = 0;
    bool inside = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!inside && line.rfind("```json", 0) == 0) {
            inside = true;
            start = lineNo;
            body.clear();
        } else if (inside && line.rfind("```", 0) == 0) {
            inside = false;
            out.push_back({file.filename().string() + ":" + std::to_string(start), body});
        } else if (inside) {
            body += line + "\n";
        }
    }
    return out;
}

}  // namespace

TEST(DocsExamples, EveryJsonExampleIsValid) {
    ms::Assets assets(MECHSHIFT_SOURCE_DIR "/assets");
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(MECHSHIFT_SOURCE_DIR "/docs")) {
        if (entry.path().extension() != ".md") continue;
        for (const Example& ex : jsonBlocks(entry.path())) {
            SCOPED_TRACE(ex.where);
            ++checked;
            nlohmann::json doc = nlohmann::json::parse(ex.text, nullptr, false);
            ASSERT_FALSE(doc.is_discarded()) << "not JSON";
            std::vector<std::string> errors;
            if (doc.contains("objects")) {
                EXPECT_TRUE(ms::parseSceneJson(doc, ex.where, assets, errors))
                    << (errors.empty() ? "" : errors.front());
            } else if (doc.contains("scenes")) {
                for (const auto& name : doc["scenes"])
                    EXPECT_TRUE(fs::exists(fs::path(MECHSHIFT_SOURCE_DIR "/assets/scenes") /
                                           (name.get<std::string>() + ".json")))
                        << name;
            }
            for (const auto& e : errors) ADD_FAILURE() << e;
        }
    }
    EXPECT_GT(checked, 0) << "no examples found under docs/";
}
