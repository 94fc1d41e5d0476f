/*
 * Checks the path of a model from glTF text to a posed mesh. The first half builds a one-triangle
 * document in memory, loads it whole, then breaks one thing at a time and expects a refusal with a
 * telling message; the shipped models and textures are then loaded from the source tree. The
 * second half runs an engine with the presentation modules, moves objects by hand frame by frame,
 * and reads the joint rotations that ModelPoser and WheelPoser leave in the MeshRenderer below
 * them. Those posing tests need the shipped models to keep their joint names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <stb/stb_image_write.h>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ModelPoser.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/WheelPoser.h"
#include "engine/runtime/Modules.h"
#include "engine/scene/Assets.h"

namespace {

namespace fs = std::filesystem;

// Packs three bytes into 24 bits and writes them as four 6-bit digits; a tail of one or two bytes
// is padded with = to four characters. The single byte "A" (0x41) becomes v = 0x410000, whose top
// two digits are both 16, giving "QQ==".
std::string base64(const std::string& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        // The step through uint8_t matters where char is signed: a byte such as 0xFF would
        // otherwise widen to all ones and overwrite the bits of its neighbours.
        uint32_t v = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8 | uint8_t(in[i + 2]);
        for (int s : {18, 12, 6, 0}) out += k[(v >> s) & 63];
    }
    if (i + 1 == in.size()) {
        uint32_t v = uint32_t(uint8_t(in[i])) << 16;
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        uint32_t v = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8;
        for (int s : {18, 12, 6}) out += k[(v >> s) & 63];
        out += "=";
    }
    return out;
}

// One triangle at x = 1 (glTF frame) in a node under a root node, as a .gltf with its buffer inline.
nlohmann::json triangleGltf() {
    // Nine floats fill bytes 0 to 35 and four 16-bit indices bytes 36 to 43; the byteOffset and
    // byteLength values below repeat this layout and must change with it.
    std::string bin;
    const float pos[] = {1, 0, 0, 1, 1, 0, 1, 0, 1};
    const uint16_t idx[] = {0, 1, 2, 3};  // the last one lies past the vertices, unread
    bin.append(reinterpret_cast<const char*>(pos), sizeof pos);
    bin.append(reinterpret_cast<const char*>(idx), sizeof idx);
    // The JSON library turns a braced list into an object when its items are all pairs starting
    // with a string, and into an array otherwise. That is why an array holding one object needs an
    // extra pair of braces.
    return {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"name", "Root"}, {"children", {1}}}, {{"name", "Arm"}, {"mesh", 0}, {"translation", {2, 0, 0}}}}},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", 0}}}}}}},
        {"materials", {{{"name", "Paint"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}}}},
        {"accessors",
         {{{"bufferView", 0},
           {"componentType", 5126},
           {"count", 3},
           {"type", "VEC3"},
           {"min", {1, 0, 0}},
           {"max", {1, 1, 1}}},
          {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
          {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 8}}}},
        {"buffers", {{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + base64(bin)}}}},
    };
}

// A 2 x 1 picture: red, then blue.
std::string twoPixelPng() {
    const uint8_t rgb[] = {255, 0, 0, 0, 0, 255};
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            // Appending keeps the result whole even if the encoder hands over its output in
            // several pieces.
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size_t(size));
        },
        &out, 2, 1, 3, rgb, 6);
    return out;
}

// The triangle with texture coordinates and its material's base colour read from `imageUri`.
nlohmann::json texturedGltf(const std::string& imageUri) {
    // Starts from the plain triangle and repeats its first 44 bytes unchanged, so the existing
    // views and accessors stay valid. The coordinates follow as 24 bytes at offset 44: three
    // vertices of two 4-byte floats.
    nlohmann::json j = triangleGltf();
    std::string bin;
    const float pos[] = {1, 0, 0, 1, 1, 0, 1, 0, 1};
    const uint16_t idx[] = {0, 1, 2, 3};
    const float uv[] = {0.25f, 0.5f, 0.75f, 0.5f, 0.25f, 0};
    bin.append(reinterpret_cast<const char*>(pos), sizeof pos);
    bin.append(reinterpret_cast<const char*>(idx), sizeof idx);
    bin.append(reinterpret_cast<const char*>(uv), sizeof uv);
    // Length and data are replaced together, since the buffer grows from 44 to 68 bytes.
    j["buffers"][0] = {{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + base64(bin)}};
    j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 44}, {"byteLength", 24}});
    j["accessors"].push_back({{"bufferView", 2}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}});
    j["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_0"] = 2;
    j["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
    j["textures"] = {{{"source", 0}}};
    j["images"] = {{{"uri", imageUri}}};
    return j;
}

// Passes null where the texture test passes an Assets, so a document loaded this way has to carry
// its data inline.
std::shared_ptr<ms::Model> load(const nlohmann::json& doc, std::vector<std::string>& errors) {
    return ms::Model::fromGltf(doc.dump(), nullptr, errors);
}

// Follows one vertex through the loader: the mirrored x, the offset of its node, the generated
// normal, and finally a pose applied on top.
TEST(Model, ReadsNodesMaterialsAndTurnsGltfsFrameIntoOurs) {
    std::vector<std::string> errors;
    auto m = load(triangleGltf(), errors);
    ASSERT_TRUE(m) << (errors.empty() ? "" : errors.front());
    ASSERT_EQ(m->nodes.size(), 2u);
    EXPECT_EQ(m->nodes[1].name, "Arm");
    EXPECT_EQ(m->nodes[1].parent, 0);
    EXPECT_EQ(m->findNode("Arm"), 1);
    EXPECT_EQ(m->findNode("Leg"), -1);
    ASSERT_EQ(m->meshes.size(), 1u);
    const ms::ModelPrimitive& p = m->meshes[0][0];
    EXPECT_TRUE(p.paint);
    EXPECT_EQ(p.color, (ms::Color{1, 0, 0, 1}));
    // glTF's +x is the model's left: here it is -x, node offset included.
    EXPECT_FLOAT_EQ(p.vertices[0].position.x, -1);
    // The vertex at x = 1 plus the Arm offset of 2 gives 3, mirrored to -3. The triangle is flat
    // in x, so both bounds agree.
    EXPECT_FLOAT_EQ(m->boundsMin.x, -3);
    EXPECT_FLOAT_EQ(m->boundsMax.x, -3);
    // Normals made from the faces point out of the triangle's front, which faces -x once mirrored.
    EXPECT_NEAR(p.vertices[0].normal.x, -1, 1e-5);
    // A pose turns the node about its own origin.
    std::vector<ms::Mat4> world;
    // A pose holds one rotation per node, in node order; the quaternion takes w first, so (1, 0,
    // 0, 0) is no turn and the root stays put.
    std::vector<ms::Quat> pose(2, ms::Quat(1, 0, 0, 0));
    pose[1] = ms::angleAxis(90, ms::kUp);
    m->nodeMatrices(world, &pose);
    // In the node's frame the vertex is at (-1, 0, 0). A quarter turn about up brings it to x = 0
    // and one unit along z, and the node's offset then puts x at -2. Turning about the root's
    // origin instead would give x = 0.
    const ms::Vec3 moved = ms::Vec3(world[1] * ms::Vec4(p.vertices[0].position, 1));
    EXPECT_NEAR(moved.x, -2, 1e-5);
    EXPECT_NEAR(std::abs(moved.z), 1, 1e-5);
}

// Breaks one thing per case in a document that otherwise loads, so the first error has to be about
// that thing.
TEST(Model, BrokenFilesAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        void (*edit)(nlohmann::json&);
        const char* expected;
    };
    // The numbers are chosen to trip one check each. Four indices still fit their 8-byte view, so
    // only the value 3 is wrong; 30 positions need 360 bytes of a 36-byte view; a view of 4000
    // bytes exceeds the 44-byte buffer.
    const Case cases[] = {
        {"index past the vertices", [](nlohmann::json& j) { j["accessors"][1]["count"] = 4; },
         "is past the 3 vertices"},
        {"accessor past its view", [](nlohmann::json& j) { j["accessors"][0]["count"] = 30; },
         "runs past its buffer view"},
        {"view past its buffer", [](nlohmann::json& j) { j["bufferViews"][0]["byteLength"] = 4000; },
         "runs past its buffer"},
        {"node cycle", [](nlohmann::json& j) { j["nodes"][1]["children"] = {0}; }, "reached twice"},
        {"missing mesh", [](nlohmann::json& j) { j["nodes"][1]["mesh"] = 7; }, "mesh 7 does not exist"},
        {"no position",
         [](nlohmann::json& j) {
             // Replaces the whole attribute object, so POSITION is gone while NORMAL still refers
             // to an accessor that exists.
             j["meshes"][0]["primitives"][0]["attributes"] = {{"NORMAL", 0}};
         },
         "POSITION"},
        {"integer positions", [](nlohmann::json& j) { j["accessors"][0]["componentType"] = 5123; },
         "expected float vectors"},
        {"zero rotation",
         [](nlohmann::json& j) {
             // A quaternion of length zero cannot be normalised and so describes no rotation.
             j["nodes"][0]["rotation"] = {0, 0, 0, 0};
         },
         "rotation is zero"},
        {"external buffer with no folder", [](nlohmann::json& j) { j["buffers"][0]["uri"] = "../../etc/passwd"; },
         "glTF"},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps one edit from leaking into the next.
        nlohmann::json doc = triangleGltf();
        c.edit(doc);
        std::vector<std::string> errors;
        EXPECT_FALSE(load(doc, errors)) << c.name;
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << c.name << ": " << errors.front();
    }
    // Binary glTF starts with a 12-byte header (magic, version, total length), followed by chunks
    // with a length and a type. The explicit sizes keep the zero bytes, at which a plain literal
    // would end. In the last binary case the total, 0x14 = 20, is right, so only the chunk length
    // of 255 is wrong.
    const std::pair<const char*, std::string> binaries[] = {
        {"empty", ""},
        {"short header", std::string("glTF\x02\x00\x00\x00", 8)},
        {"version 1", std::string("glTF\x01\x00\x00\x00\x14\x00\x00\x00\x00\x00\x00\x00JSON", 20)},
        {"length past the end", std::string("glTF\x02\x00\x00\x00\xff\x00\x00\x00\x00\x00\x00\x00JSON", 20)},
        {"chunk past the end", std::string("glTF\x02\x00\x00\x00\x14\x00\x00\x00\xff\x00\x00\x00JSON", 20)},
        {"text that is not JSON", "not a model"},
    };
    for (auto& [name, bytes] : binaries) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ms::Model::fromGltf(bytes, nullptr, errors)) << name;
        EXPECT_FALSE(errors.empty()) << name;
    }
}

// A base-colour texture is read embedded or from a file beside the model, never from elsewhere,
// and a picture that cannot be read is an error naming the model and the picture.
TEST(Model, BaseColourTexturesAreReadBesideTheModelOnly) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("model_textures_" + std::to_string(::getpid()));
    fs::create_directories(root / "models");
    fs::create_directories(root / "textures");
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a loader opens it.
    auto write = [&](const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; };
    write(root / "models" / "Red.png", twoPixelPng());
    // A readable picture that does exist, so the case pointing at it must fail because of where it
    // lies and not because it is missing.
    write(root / "textures" / "Out.png", twoPixelPng());
    // Carries the PNG signature but no valid content after it, so it is the decoding that has to
    // fail.
    write(root / "models" / "Broken.png", "\x89PNG\r\n\x1a\n not really");
    ms::Assets assets(root.string());
    auto loadWith = [&](const nlohmann::json& doc, std::vector<std::string>& errors) {
        // Each document overwrites the same T.gltf, which is why the error checks below can expect
        // that one name.
        write(root / "models" / "T.gltf", doc.dump());
        return ms::Model::fromJson({{"gltf", "T.gltf"}}, &assets, errors);
    };

    for (const std::string& uri : {std::string("Red.png"), "data:image/png;base64," + base64(twoPixelPng())}) {
        std::vector<std::string> errors;
        auto m = loadWith(texturedGltf(uri), errors);
        ASSERT_TRUE(m) << uri << ": " << (errors.empty() ? "" : errors.front());
        const ms::ModelPrimitive& p = m->meshes[0][0];
        ASSERT_TRUE(p.texture) << uri;
        EXPECT_EQ(p.texture->width, 2);
        EXPECT_EQ(p.texture->rgba[0], 255);  // red first
        // The PNG has three channels but the texture holds four bytes per pixel: the second pixel
        // starts at index 4 and its blue is at 6.
        EXPECT_EQ(p.texture->rgba[6], 255);  // then blue
        // The second vertex's u arrives as written; mirroring the positions must not touch texture
        // coordinates.
        EXPECT_FLOAT_EQ(p.vertices[1].uv.x, 0.75f);
    }

    struct Case {
        const char* name;
        void (*edit)(nlohmann::json&);
        const char* expected;
    };
    // The unedited document has just been loaded above, so a refusal comes from the edit. It holds
    // one texture and one image, which makes indices 5 and 3 missing, and nine coordinates need 72
    // bytes of a 24-byte view.
    const Case cases[] = {
        {"up out of the folder", [](nlohmann::json& j) { j["images"][0]["uri"] = "../textures/Out.png"; },
         "image 0 \"../textures/Out.png\": must be a plain file name"},
        {"absolute path", [](nlohmann::json& j) { j["images"][0]["uri"] = "/etc/passwd"; },
         "must be a plain file name"},
        {"missing file", [](nlohmann::json& j) { j["images"][0]["uri"] = "Nothing.png"; },
         "\"Nothing.png\": file not found"},
        {"not a picture", [](nlohmann::json& j) { j["images"][0]["uri"] = "Broken.png"; },
         "\"Broken.png\": not a readable picture"},
        {"no such texture",
         [](nlohmann::json& j) { j["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"]["index"] = 5; },
         "texture 5 does not exist"},
        {"no such image", [](nlohmann::json& j) { j["textures"][0]["source"] = 3; }, "image 3 does not exist"},
        {"no coordinates", [](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["attributes"].erase("TEXCOORD_0"); },
         "needs TEXCOORD_0"},
        {"coordinates past their view", [](nlohmann::json& j) { j["accessors"][2]["count"] = 9; },
         "runs past its buffer view"},
    };
    for (const Case& c : cases) {
        nlohmann::json doc = texturedGltf("Red.png");
        c.edit(doc);
        std::vector<std::string> errors;
        EXPECT_FALSE(loadWith(doc, errors)) << c.name;
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_NE(errors.front().find("T.gltf: "), std::string::npos) << c.name << ": " << errors.front();
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << c.name << ": " << errors.front();
    }
    fs::remove_all(root);
}

// The shipped models: each loads, stands on the ground facing forward, with the joints the
// animation poses.
TEST(Model, OurModelsLoadWithTheirJoints) {
    ms::Assets assets(std::string(MECHSHIFT_SOURCE_DIR) + "/assets");
    std::vector<std::string> errors;
    auto robot = assets.get<ms::Model>("Robot", &errors);
    ASSERT_TRUE(robot) << (errors.empty() ? "" : errors.front());
    for (const char* joint : {"Hips", "Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"})
        EXPECT_GE(robot->findNode(joint), 0) << joint;
    EXPECT_NEAR(robot->boundsMin.y, 0, 0.05);
    EXPECT_GT(robot->boundsMax.y, 2.4);
    EXPECT_GT(robot->boundsMax.z, 1.0);  // the guns point forward
    std::vector<ms::Mat4> world;
    robot->nodeMatrices(world);
    // Matrices are stored by column, so index 3 is the translation; the model's left is -x.
    EXPECT_LT(world[static_cast<size_t>(robot->findNode("ArmL"))][3].x, 0);  // the left arm on the left
    auto crate = assets.get<ms::Model>("CrateBox", &errors);
    ASSERT_TRUE(crate);
    EXPECT_TRUE(crate->meshes[0][0].texture);  // embedded in the .glb
    // Characters, vehicles and enemies are painted with pictures (panels, fur, scales), not flat.
    for (const char* name :
         {"Robot", "EnemyRobot", "Panther", "Crocodile", "Flyer", "Dragon", "Tank", "Turret", "RobotCar", "EnemyCar",
          "RobotJet", "GroundGunner", "Zombie", "Civilian", "Warship", "Beast"}) {
        auto m = assets.get<ms::Model>(name, &errors);
        ASSERT_TRUE(m) << name;
        size_t textured = 0, parts = 0;
        for (const auto& mesh : m->meshes)
            for (const ms::ModelPrimitive& p : mesh) {
                ++parts;
                textured += p.texture != nullptr;
                // Painted parts must have a picture without exception; the share checked below
                // leaves room for flat parts that are not painted.
                if (p.paint) { EXPECT_TRUE(p.texture) << name << ": an untextured painted part"; }
            }
        // Doubling the count avoids rounding in integer division: 3 textured parts of 7 fail here,
        // as 6 is less than 7, while 7 / 2 = 3 would let them pass.
        EXPECT_GE(textured * 2, parts) << name << ": most parts should carry a picture";
    }
    // Goes over whatever models the assets folder lists, so a newly added one is checked without
    // being named here. Each gets its own error list, which keeps the message tied to its model.
    for (const std::string& name : assets.list(ms::Model::kKind)) {
        std::vector<std::string> e;
        auto m = assets.get<ms::Model>(name, &e);
        EXPECT_TRUE(m) << name << ": " << (e.empty() ? "" : e.front());
        // EXPECT_TRUE does not stop the test, so a model that failed to load has to be skipped
        // here while the rest are still checked.
        if (m) { EXPECT_LT(m->vertexCount(), 20000u) << name; }
    }
}

TEST(Texture, PicturesDecodeAndBrokenOnesAreRefused) {
    std::vector<std::string> errors;
    EXPECT_FALSE(ms::Texture::fromImage("\x89PNG\r\n\x1a\n garbage", errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("not a readable picture"), std::string::npos) << errors.front();
    // Drops the expected error from above, so a failure below reports its own message.
    errors.clear();
    ms::Assets assets(std::string(MECHSHIFT_SOURCE_DIR) + "/assets");
    for (const std::string& name : assets.list(ms::Texture::kKind)) {
        auto t = assets.get<ms::Texture>(name, &errors);
        ASSERT_TRUE(t) << name << ": " << (errors.empty() ? "" : errors.front());
        // Four bytes for each pixel, with no padding at the end of a row.
        EXPECT_EQ(t->rgba.size(), size_t(t->width) * size_t(t->height) * 4) << name;
    }
}

}  // namespace

namespace {

// A character that walks swings its legs against each other; one that stands keeps them still.
// Nothing is posed in frames that no front end draws.
TEST(ModelPoser, LegsSwingWithTheWalkAndRestWhenStanding) {
    ms::Engine engine;
    ms::addPresentationModules(engine);
    ms::Assets assets(std::string(MECHSHIFT_SOURCE_DIR) + "/assets");
    ms::GameObject* robot = engine.createObject("robot");
    // The renderer sits on a child while the poser goes on the parent, so the poser has to find it
    // beneath itself.
    auto* body = engine.createObject("Body", robot->transform())->addComponent<ms::MeshRenderer>();
    body->model = assets.get<ms::Model>("Robot");
    ASSERT_TRUE(body->model);
    auto* poser = robot->addComponent<ms::ModelPoser>();
    const int legL = body->model->findNode("LegL"), legR = body->model->findNode("LegR");
    auto pitchOf = [&](int node) {
        return body->pose().empty() ? 0.f : ms::eulerFromQuat(body->pose()[size_t(node)]).x;
    };
    // Euler angles may come back as 0 to 360; this maps 350 to -10, so that opposite swings
    // compare as negatives of each other.
    auto signed180 = [](float a) { return a > 180 ? a - 360 : a; };
    auto walk = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // Moves 4 units a second in steps of a sixtieth. Only the position is set, so the walk
            // has to be read from the change in place.
            robot->transform()->setPosition(robot->transform()->position() + ms::Vec3(0, 0, 4.0f / 60));
            engine.runFrame(1.0 / 60);
        }
    };
    walk(30);
    EXPECT_TRUE(body->pose().empty());
    ms::RenderSystem::of(engine).setDrawn(true);
    float widest = 0;
    // Spells the walk out again because the legs are compared after every frame. The widest swing
    // is kept, since any single frame might catch the legs passing each other near zero.
    for (int i = 0; i < 60; ++i) {
        robot->transform()->setPosition(robot->transform()->position() + ms::Vec3(0, 0, 4.0f / 60));
        engine.runFrame(1.0 / 60);
        const float l = signed180(pitchOf(legL)), r = signed180(pitchOf(legR));
        EXPECT_NEAR(l, -r, 0.5f);
        widest = std::max(widest, std::abs(l));
    }
    EXPECT_GT(poser->walkAmount(), 0.6f);
    EXPECT_GT(widest, 15);
    // A second of standing still gives the walk time to fade out before the legs are measured.
    for (int i = 0; i < 60; ++i) engine.runFrame(1.0 / 60);
    EXPECT_LT(poser->walkAmount(), 0.05f);
    EXPECT_LT(std::abs(signed180(pitchOf(legL))), 3);
}

// A beast walks on diagonal pairs of legs and strikes with the paw its animator plays; wings
// beat while the animator flies.
TEST(ModelPoser, BeastsStepOnDiagonalsStrikeAndBeatTheirWings) {
    ms::Engine engine;
    ms::addPresentationModules(engine);
    ms::RenderSystem::of(engine).setDrawn(true);
    ms::Assets assets(std::string(MECHSHIFT_SOURCE_DIR) + "/assets");
    auto make = [&](const char* name) {
        // Puts animator and poser on the root and the renderer on a child; the one name selects
        // both the model and the animator controller.
        ms::GameObject* root = engine.createObject(name);
        auto* body = engine.createObject("Body", root->transform())->addComponent<ms::MeshRenderer>();
        body->model = assets.get<ms::Model>(name);
        auto* animator = root->addComponent<ms::Animator>();
        animator->controller = assets.get<ms::AnimatorController>(name);
        root->addComponent<ms::ModelPoser>();
        return std::make_pair(root, body);
    };
    auto [panther, cat] = make("Panther");
    auto [dragon, wyrm] = make("Dragon");
    ASSERT_TRUE(cat->model && wyrm->model);
    auto pitch = [](ms::MeshRenderer* r, const char* joint) {
        const int n = r->model->findNode(joint);
        // A missing joint or an empty pose reads as 0, which would satisfy the comparisons between
        // legs; the later check on the spread shows that the legs really moved.
        if (n < 0 || r->pose().empty()) return 0.f;
        const float a = ms::eulerFromQuat(r->pose()[size_t(n)]).x;
        return a > 180 ? a - 360 : a;
    };
    float spread = 0, beat = 0, lastWing = 0;
    for (int i = 0; i < 40; ++i) {
        // Only the panther is moved. The dragon stays in place, so its wing beat has to come from
        // its animator and not from travel.
        panther->transform()->setPosition(panther->transform()->position() + ms::Vec3(0, 0, 6.0f / 60));
        engine.runFrame(1.0 / 60);
        EXPECT_NEAR(pitch(cat, "LegFL"), pitch(cat, "LegBR"), 0.5f);
        EXPECT_NEAR(pitch(cat, "LegFL"), -pitch(cat, "LegFR"), 0.5f);
        spread = std::max(spread, std::abs(pitch(cat, "LegFL")));
        const int wing = wyrm->model->findNode("WingL");
        const float roll = wyrm->pose().empty() ? 0.f : ms::eulerFromQuat(wyrm->pose()[size_t(wing)]).z;
        // Keeps the largest change between two neighbouring frames; the first frame has no
        // predecessor and is left out.
        if (i) beat = std::max(beat, std::abs(roll - lastWing));
        lastWing = roll;
    }
    EXPECT_GT(spread, 10);
    EXPECT_GT(beat, 0.5f) << "the dragon's wings stand still";
    panther->getComponent<ms::Animator>()->setTrigger("Right");
    float raised = 0;
    for (int i = 0; i < 30; ++i) {
        engine.runFrame(1.0 / 60);
        // Measures the right front leg against the left one and keeps the lowest difference, so it
        // does not matter in which frame the strike reaches its peak.
        raised = std::min(raised, pitch(cat, "LegFR") - pitch(cat, "LegFL"));
    }
    EXPECT_LT(raised, -40) << "the right paw comes up and forward";
}

// The poser keeps posing the right renderer as renderers come and go beneath it: it remembers
// which are beneath, so every change that alters the answer has to reach it.
TEST(ModelPoser, FollowsTheRendererBeneathAsRenderersAndModelsChange) {
    ms::Engine engine;
    ms::addPresentationModules(engine);
    ms::Assets assets(std::string(MECHSHIFT_SOURCE_DIR) + "/assets");
    auto robotModel = assets.get<ms::Model>("Robot"), enemyModel = assets.get<ms::Model>("EnemyRobot");
    ASSERT_TRUE(robotModel && enemyModel);
    // Without this joint in the enemy model, posed() could never report the renderer that carries
    // it.
    ASSERT_GE(enemyModel->findNode("LegL"), 0);
    ms::GameObject* robot = engine.createObject("robot");
    auto* first = engine.createObject("First", robot->transform())->addComponent<ms::MeshRenderer>();
    auto* second = engine.createObject("Second", robot->transform())->addComponent<ms::MeshRenderer>();
    second->model = robotModel;
    ms::GameObject* elsewhere = engine.createObject("elsewhere");
    robot->addComponent<ms::ModelPoser>();
    ms::RenderSystem::of(engine).setDrawn(true);
    // Walks a second, then says which renderers were posed since the last look.
    auto posed = [&] {
        // Clearing first means that a pose found at the end was made during this round and is not
        // left over from an earlier one.
        for (auto* r : {first, second}) r->clearPose();
        for (int i = 0; i < 60; ++i) {
            robot->transform()->setPosition(robot->transform()->position() + ms::Vec3(0, 0, 4.0f / 60));
            engine.runFrame(1.0 / 60);
        }
        std::string out;
        for (auto* r : {first, second}) {
            // Looked up in each renderer's own model, since two models need not keep the joint at
            // the same index.
            const int leg = r->model ? r->model->findNode("LegL") : -1;
            // A pose that leaves the leg unturned does not count as posed. Names are strung
            // together, so posing both would give "FirstSecond" and fail the comparisons below.
            if (leg >= 0 && !r->pose().empty() && r->pose()[size_t(leg)] != ms::Quat(1, 0, 0, 0))
                out += r->gameObject()->name();
        }
        return out;
    };
    EXPECT_EQ(posed(), "Second");  // the first has no model yet
    first->model = enemyModel;     // the first in the list with a model wins, on its own joints
    EXPECT_EQ(posed(), "First");
    first->setEnabled(false);
    EXPECT_EQ(posed(), "Second");
    first->setEnabled(true);  // enabled again, it comes after the second in the list
    EXPECT_EQ(posed(), "Second");
    // Second is still enabled and has a model, but is no longer beneath the robot, so it must drop
    // out.
    second->transform()->setParent(elsewhere->transform());
    EXPECT_EQ(posed(), "First");
    first->model = robotModel;  // a new model: its joints are looked up again
    EXPECT_EQ(posed(), "First");
    // With Second moved elsewhere and First inactive, nothing is left to pose.
    first->gameObject()->setActive(false);
    EXPECT_EQ(posed(), "");
}

}  // namespace

namespace {

// A car's wheels roll with the distance driven, and only the front ones steer, into the turn the
// car makes, the other way when it reverses through the same turn.
TEST(WheelPoser, WheelsRollWithTheDriveAndTheFrontOnesSteerIntoTheTurn) {
    ms::Engine engine;
    ms::addPresentationModules(engine);
    ms::Assets assets(std::string(MECHSHIFT_SOURCE_DIR) + "/assets");
    ms::GameObject* car = engine.createObject("car");
    auto* body = engine.createObject("Body", car->transform())->addComponent<ms::MeshRenderer>();
    body->model = assets.get<ms::Model>("RobotCar");
    ASSERT_TRUE(body->model);
    auto* wheels = car->addComponent<ms::WheelPoser>();
    const int front = body->model->findNode("WheelFL"), rear = body->model->findNode("WheelRR");
    ASSERT_GE(front, 0);
    ASSERT_GE(rear, 0);
    // Where the wheel's axle points tells the steering whatever the wheel has rolled.
    auto yawOf = [&](int node) {
        // Rolling turns the wheel about its axle and leaves the axle's direction alone. A turn by
        // angle a about up takes +x to (cos a, 0, -sin a), so atan2(-z, x) gives a back.
        const ms::Vec3 axle = body->pose()[size_t(node)] * ms::kRight;
        return glm::degrees(std::atan2(-axle.z, axle.x));
    };
    // At 10 m/s turning 30 degrees a second, on this car's 2.69 m wheel base.
    auto drive = [&](float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            ms::Transform* t = car->transform();
            // The step follows the heading from before this frame's turn; a negative speed moves
            // the car backwards while it keeps turning the same way.
            t->setPosition(t->position() + t->forward() * (speed / 60));
            t->setRotation(ms::angleAxis(30.f / 60, ms::kUp) * t->rotation());
            engine.runFrame(1.0 / 60);
        }
    };
    // For a car whose rear wheels do not steer, the tangent of the steering angle is wheel base
    // times turn rate over speed: 2.688 * 0.5236 / 10 = 0.141, about 8 degrees.
    const float expected = glm::degrees(std::atan(2.688f * glm::radians(30.f) / 10));
    drive(10, 60);
    EXPECT_NEAR(yawOf(front), expected, 1.0f);
    EXPECT_NEAR(yawOf(rear), 0, 0.01f);
    drive(-10, 60);
    // The turn rate is unchanged and the speed has flipped its sign, so the expected angle flips
    // too.
    EXPECT_NEAR(yawOf(front), -expected, 1.0f);
    const float roll = wheels->rollAngle();
    EXPECT_NE(roll, 0);
    for (int i = 0; i < 30; ++i) engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(wheels->rollAngle(), roll);  // standing still rolls nothing
}

}  // namespace
