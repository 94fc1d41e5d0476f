// The level, menu and world behaviours are placed where they belong in the shipped scenes, as
// `check-assets --types` lists them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/CheckAssets.h"
#include "engine/scene/SceneFile.h"

TEST(ShippedBehaviours, CheckAssetsListsWhereEachBehaviourIsUsed) {
    std::ostringstream out;
    ASSERT_EQ(ms::listComponentTypes(MECHSHIFT_SOURCE_DIR "/assets", out), 0);
    // The added newline lets the search below match a type at the start of a line, the very first
    // line included, and not in the middle of another entry.
    const std::string listing = "\n" + out.str();
    struct Case {
        // A prefix of the line, which may go past the name: "UserMessages: 24 in" also fixes the
        // number of uses, so adding or removing one means changing this text.
        const char* type;
        const char* somewhere;
    };
    const Case cases[] = {
        {"UserMessages: 24 in", "templates/Level12.json"},  // every level's objective
        {"GiftCollect:", "templates/Gift.json"},
        {"LevelcompleteReward:", "scenes/GamePlay.json"},
        {"TotalKilledImages:", "scenes/GamePlay.json"},
        {"LevelCompletedEffects:", "scenes/GamePlay.json"},
        {"hidecoineffect:", "scenes/GamePlay.json"},
        {"PowerUpRotation:", "templates/HealthPickup.json"},
        {"ontriggerenter:", "templates/FirePit.json"},
        {"OrbitcameraRotation:", "scenes/MainMenu.json"},
        {"CameraSideScriptAndExpansion:", "templates/MenuShowcase.json"},
        {"SmoothSineMovement:", "templates/MenuShowcase.json"},
    };
    for (const Case& c : cases) {
        const size_t at = listing.find(std::string("\n") + c.type);
        ASSERT_NE(at, std::string::npos) << c.type << " is used nowhere";
        // Cuts out the one line that was found, without its newlines. If it is the last and has no
        // newline, the length comes out huge and substr stops at the end of the text.
        const std::string line = listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
        EXPECT_NE(line.find(c.somewhere), std::string::npos) << line;
    }
}

TEST(ShippedBehaviours, TheGiftLevelsHoldGifts) {
    for (const char* level : {"Level4", "Level12"}) {
        std::ifstream in(std::string(MECHSHIFT_SOURCE_DIR "/assets/templates/") + level + ".json");
        const nlohmann::json j = nlohmann::json::parse(in);
        int gifts = 0;
        // Counts direct children of the first object; one without a template reads as "" and adds
        // 0.
        for (auto& child : j["objects"][0]["children"]) gifts += child.value("template", "") == "Gift";
        EXPECT_GE(gifts, 3) << level;
    }
}
