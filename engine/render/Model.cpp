/*
 * Turns a glTF file, binary or text, into a Model in the game's left-handed frame. parseGltf runs
 * tinygltf with callbacks that limit external files to the models folder; a Reader then checks and
 * copies the accessor data. Meshes are read before nodes, because nodes are checked against them,
 * and nodeBounds comes last, because it needs both. Each step reports problems as text in a shared
 * error list, and a load that added an error returns null. fromJson wraps all this for the asset
 * description that names the model file.
 */
#include "engine/render/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include <tiny_gltf.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/Assets.h"

namespace ms {

namespace {

constexpr int kTriangles = 4;
// glTF component types
constexpr int kUByte = 5121, kUShort = 5123, kUInt = 5125, kFloat = 5126;

// Copied with memcpy because the offset need not be aligned. The caller makes sure that four bytes
// exist at `at`.
uint32_t rd32(const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;  // glTF is little-endian, as is every machine we build for
}

// tinygltf trusts the chunk lengths of a .glb more than a loader of outside files should.
bool checkGlbFrame(const std::string& b, std::string& why) {
    // 20 bytes are the 12-byte file header and the 8-byte header of the first chunk, so the fixed
    // offsets read below exist.
    if (b.size() < 20) {
        why = "file too short for a binary glTF header";
        return false;
    }
    if (rd32(b, 4) != 2) {
        why = "binary glTF version " + std::to_string(rd32(b, 4)) + " (expected 2)";
        return false;
    }
    // Only a length beyond the data is refused. A shorter one is accepted, and the walk below then
    // stops at that length, not at the end of the data.
    if (rd32(b, 8) > b.size()) {
        why = "header length runs past the end of the file";
        return false;
    }
    size_t at = 12;
    bool first = true;
    // Each round needs a whole 8-byte chunk header, length then type, before it reads one.
    while (at + 8 <= rd32(b, 8)) {
        uint32_t len = rd32(b, at), type = rd32(b, at + 4);
        // Compares with the bytes left instead of adding to `at`, so a huge length cannot wrap
        // round. With a file length of 100 and the first chunk at 12, 80 bytes are left for its
        // data, and a length of 81 fails.
        if (len > rd32(b, 8) - at - 8) {
            why = "chunk at byte " + std::to_string(at) + " runs past the end of the file";
            return false;
        }
        // The letters JSON read as a little-endian number. Only the first chunk's type matters;
        // later chunks are checked for length alone.
        if (first && type != 0x4E4F534A) {
            why = "the first chunk is not JSON";
            return false;
        }
        first = false;
        at += 8 + len;
    }
    // Still set when the header's length leaves no room for a chunk: with a length of 12 the loop
    // is not entered, as 12 + 8 is more than 12.
    if (first) {
        why = "no JSON chunk";
        return false;
    }
    return true;
}

// Keeps an image's encoded bytes; only the pictures a material uses are decoded, after the parse.
bool keepImageBytes(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                    const unsigned char* bytes, int size, void* user) {
    // tinygltf hands an embedded image's view over without checking it against its buffer.
    const auto* g = static_cast<const tinygltf::Model*>(user);
    if (image->bufferView >= 0) {
        const auto& v = g->bufferViews[static_cast<size_t>(image->bufferView)];
        const auto& buf = g->buffers[static_cast<size_t>(v.buffer)].data;
        // The offset is tested first, so the subtraction cannot go below zero and no sum of offset
        // and length can overflow.
        if (v.byteOffset > buf.size() || v.byteLength > buf.size() - v.byteOffset) {
            if (err)
                *err += "image " + std::to_string(index) + ": buffer view " + std::to_string(image->bufferView) +
                        " runs past its buffer\n";
            return false;
        }
    }
    // The image field holds the encoded file here, not pixels. Reader::picture hands it to
    // Texture::fromImage and takes an empty one to mean that there is no picture.
    if (size > 0) image->image.assign(bytes, bytes + size);
    image->width = image->height = 0;  // not decoded yet
    return true;
}

// The user pointer of the file callbacks. With null assets no external file is found or read, so a
// model must then carry all its data itself.
struct FsContext {
    Assets* assets = nullptr;
};

bool fileExists(const std::string& name, void* user) {
    auto* ctx = static_cast<FsContext*>(user);
    // The name comes from the model file, so it is checked before it is joined to the folder.
    if (!ctx->assets || !Assets::isPlainName(name)) return false;
    std::string err;
    return ctx->assets->resolve("models/" + name, err).has_value();
}

// Names are passed on as written, with no expansion of variables or home folders.
std::string expandPath(const std::string& path, void*) { return path; }

// Serves tinygltf's reads of external buffers and pictures. Messages are appended with a newline
// at the end because tinygltf gathers all errors in one string, which parseGltf later splits with
// semicolons.
bool readWhole(std::vector<unsigned char>* out, std::string* err, const std::string& name, void* user) {
    auto* ctx = static_cast<FsContext*>(user);
    if (!ctx->assets) {
        if (err) *err += "external file \"" + name + "\" cannot be read here\n";
        return false;
    }
    if (!Assets::isPlainName(name)) {
        if (err) *err += "external file \"" + name + "\" must be a plain name in the models folder\n";
        return false;
    }
    std::string why;
    auto bytes = ctx->assets->readFile("models/" + name, why);
    if (!bytes) {
        if (err) *err += "external file \"" + name + "\": " + why + "\n";
        return false;
    }
    out->assign(bytes->begin(), bytes->end());
    return true;
}

// Fills the write slot of tinygltf's callback set; loading has no use for it, so it only refuses.
bool writeWhole(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "models are never written";
    return false;
}

// glTF is right-handed with +X to the model's left; we are left-handed with +X right.
const Mat4 kMirror = glm::scale(Mat4(1), Vec3(-1, 1, 1));

// Checked access to the accessors and images of a parsed file. A method that fails has already
// reported why, and its output may then be partly filled, so callers give up at once. It keeps
// references to the parsed file and the error list, and both must outlive it.
class Reader {
public:
    Reader(const tinygltf::Model& g, std::vector<std::string>& errors) : g_(g), errors_(errors) {}

    // Returns false so that a check can report and leave in one statement.
    bool fail(const std::string& why) {
        errors_.push_back(why);
        return false;
    }

    // The bytes of an accessor's elements, checked against its view and buffer.
    bool element(int accessor, int wantType, int wantComponents, const unsigned char*& data, size_t& stride,
                 size_t& count, int& component, const std::string& what) {
        if (accessor < 0 || accessor >= static_cast<int>(g_.accessors.size()))
            return fail(what + ": accessor " + std::to_string(accessor) + " does not exist");
        const auto& a = g_.accessors[static_cast<size_t>(accessor)];
        // The callers walk one strided block of memory; a sparse accessor would need its
        // replacement values laid over that block.
        if (a.sparse.isSparse) return fail(what + ": sparse accessors are not supported");
        if (a.type != wantType) return fail(what + ": accessor " + std::to_string(accessor) + " has the wrong type");
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(g_.bufferViews.size()))
            return fail(what + ": accessor " + std::to_string(accessor) + " has no buffer view");
        const auto& v = g_.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(g_.buffers.size()))
            return fail(what + ": buffer view " + std::to_string(a.bufferView) + " has no buffer");
        const auto& buf = g_.buffers[static_cast<size_t>(v.buffer)].data;
        // Sizes in bytes of the component types that are read here. All others, the signed ones
        // among them, give 0 and are refused next.
        size_t compSize = a.componentType == kFloat || a.componentType == kUInt ? 4
                          : a.componentType == kUShort                          ? 2
                          : a.componentType == kUByte                           ? 1
                                                                                : 0;
        if (compSize == 0) return fail(what + ": unsupported component type " + std::to_string(a.componentType));
        size_t elem = compSize * static_cast<size_t>(wantComponents);
        // A stride of 0 means that the elements are packed, so a float vector of three then
        // advances by 12 bytes.
        stride = v.byteStride ? v.byteStride : elem;
        count = a.count;
        if (stride < elem) return fail(what + ": byte stride smaller than an element");
        // The cap comes before the product of stride and count below, and before the callers size
        // their vectors by the count.
        if (count > Model::kMaxVertices * 3) return fail(what + ": too many elements (" + std::to_string(count) + ")");
        // Everything the accessor reads must lie inside its view, and the view inside the buffer.
        if (v.byteOffset > buf.size() || v.byteLength > buf.size() - v.byteOffset)
            return fail(what + ": buffer view " + std::to_string(a.bufferView) + " runs past its buffer");
        // The last element needs only its own size, not a full stride. Three float vectors with a
        // stride of 16 and no offset need 16 * 2 + 12 = 44 bytes, not 48. An empty accessor needs
        // none, which also keeps count - 1 from wrapping.
        size_t need = count == 0 ? 0 : a.byteOffset + stride * (count - 1) + elem;
        if (a.byteOffset > v.byteLength || need > v.byteLength)
            return fail(what + ": accessor " + std::to_string(accessor) + " runs past its buffer view");
        // Points into the parsed file's own buffer, so it is good only while that file is kept.
        data = buf.data() + v.byteOffset + a.byteOffset;
        component = a.componentType;
        return true;
    }

    // Used for positions and normals, which stay in the file's frame here; primitiveVertices
    // mirrors them.
    bool vec3s(int accessor, std::vector<Vec3>& out, const std::string& what) {
        const unsigned char* d;
        size_t stride, count;
        int comp;
        if (!element(accessor, TINYGLTF_TYPE_VEC3, 3, d, stride, count, comp, what)) return false;
        if (comp != kFloat) return fail(what + ": expected float vectors");
        out.resize(count);
        for (size_t i = 0; i < count; ++i) {
            float f[3];
            std::memcpy(f, d + i * stride, sizeof f);
            // A single NaN or infinity would spread into the bounds and into normals computed from
            // the positions.
            if (!std::isfinite(f[0]) || !std::isfinite(f[1]) || !std::isfinite(f[2]))
                return fail(what + ": element " + std::to_string(i) + " is not a finite number");
            out[i] = {f[0], f[1], f[2]};
        }
        return true;
    }

    // Texture coordinates: floats, or unsigned bytes or shorts read as 0..1.
    bool vec2s(int accessor, std::vector<Vec2>& out, const std::string& what) {
        const unsigned char* d;
        size_t stride, count;
        int comp;
        if (!element(accessor, TINYGLTF_TYPE_VEC2, 2, d, stride, count, comp, what)) return false;
        if (comp != kFloat && comp != kUByte && comp != kUShort)
            return fail(what + ": expected float or normalized coordinates");
        out.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* e = d + i * stride;
            float f[2];
            // Whole numbers are scaled by their largest value: a byte of 51 becomes 51 / 255 =
            // 0.2, and a short of 65535 becomes 1.
            if (comp == kFloat) std::memcpy(f, e, sizeof f);
            else if (comp == kUByte) f[0] = e[0] / 255.f, f[1] = e[1] / 255.f;
            else {
                uint16_t s[2];
                std::memcpy(s, e, sizeof s);
                f[0] = s[0] / 65535.f, f[1] = s[1] / 65535.f;
            }
            if (!std::isfinite(f[0]) || !std::isfinite(f[1]))
                return fail(what + ": element " + std::to_string(i) + " is not a finite number");
            out[i] = {f[0], f[1]};
        }
        return true;
    }

    // The base-colour picture of image `index`, decoded once however many materials use it.
    std::shared_ptr<Texture> picture(int index, const std::string& what) {
        // A texture that names no image arrives as -1 and is reported here as well.
        if (index < 0 || index >= static_cast<int>(g_.images.size())) {
            fail(what + ": image " + std::to_string(index) + " does not exist");
            return nullptr;
        }
        // The key is the image, not the texture or the material, so all primitives that show one
        // image share one Texture.
        if (auto found = pictures_.find(index); found != pictures_.end()) return found->second;
        const auto& img = g_.images[static_cast<size_t>(index)];
        const std::string shown = "image " + std::to_string(index) +
                                  (img.uri.empty() ? std::string() : " \"" + Assets::shownName(img.uri) + "\"");
        // tinygltf carries on when it cannot load an external picture, so a missing file shows up
        // here as an image without bytes. The message tells a refused name from a file that was
        // not found.
        if (img.image.empty()) {
            if (!img.uri.empty() && !Assets::isPlainName(img.uri))
                fail(shown + ": must be a plain file name in the models folder");
            else fail(shown + ": " + (img.uri.empty() ? "no picture data" : "file not found or empty"));
            return nullptr;
        }
        std::vector<std::string> why;
        auto t = Texture::fromImage(std::string(img.image.begin(), img.image.end()), why);
        for (auto& w : why) fail(shown + ": " + w);
        pictures_[index] = t;
        return t;
    }

    // Widens all three index sizes to 32 bits and checks each index against the vertex count, so
    // that later code, such as flatNormals, can look vertices up without a test of its own.
    bool indices(int accessor, size_t vertexCount, std::vector<uint32_t>& out, const std::string& what) {
        const unsigned char* d;
        size_t stride, count;
        int comp;
        if (!element(accessor, TINYGLTF_TYPE_SCALAR, 1, d, stride, count, comp, what)) return false;
        if (comp != kUByte && comp != kUShort && comp != kUInt)
            return fail(what + ": indices must be unsigned integers");
        out.resize(count);
        for (size_t i = 0; i < count; ++i) {
            uint32_t v = 0;
            if (comp == kUByte) v = d[i * stride];
            else if (comp == kUShort) {
                uint16_t s;
                std::memcpy(&s, d + i * stride, 2);
                v = s;
            } else std::memcpy(&v, d + i * stride, 4);
            if (v >= vertexCount)
                return fail(what + ": index " + std::to_string(v) + " is past the " + std::to_string(vertexCount) +
                            " vertices");
            out[i] = v;
        }
        return true;
    }

    const tinygltf::Model& g_;
    std::vector<std::string>& errors_;
    // Decoded pictures by glTF image index. The map goes away with the Reader, while the
    // primitives hold their own shared pointers.
    std::map<int, std::shared_ptr<Texture>> pictures_;
};

// A node's transform in the game's frame. A full matrix wins over separate translation, rotation
// and scale, and parts not given count as identity. `ok` turns false for a rotation of no length
// or a value that is not finite; the matrix is not to be used then.
Mat4 localMatrix(const tinygltf::Node& n, bool& ok) {
    Mat4 m(1);
    ok = true;
    if (n.matrix.size() == 16) {
        // glTF and glm both store matrices by column, so the numbers are copied in order.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
    } else {
        Vec3 t(0), s(1);
        Quat r(1, 0, 0, 0);
        if (n.translation.size() == 3) t = {n.translation[0], n.translation[1], n.translation[2]};
        if (n.scale.size() == 3) s = {n.scale[0], n.scale[1], n.scale[2]};
        if (n.rotation.size() == 4) {
            // glTF writes a rotation as x, y, z, w, while this constructor takes w first: [0, 0,
            // 0, 1] becomes Quat(1, 0, 0, 0), no rotation.
            r = Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                     static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
            float len = glm::length(r);
            // Written as a negated comparison so that a NaN length fails too.
            if (!(len > 1e-6f)) ok = false;
            else r /= len;
        }
        // Applied from right to left: scale, then rotation, then translation.
        m = glm::translate(Mat4(1), t) * glm::mat4_cast(r) * glm::scale(Mat4(1), s);
    }
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(glm::value_ptr(m)[i])) ok = false;
    // Mirrored on both sides because the vertices are mirrored too. The inner mirrors of a parent
    // and child cancel when their matrices are multiplied, so a whole chain stays right. A
    // translation of (2, 0, 0) becomes (-2, 0, 0).
    return kMirror * m * kMirror;
}

// Reads a glTF file (binary or text) into `g`; false, with the error, when it cannot be read.
bool parseGltf(const std::string& bytes, Assets* assets, tinygltf::Model& g, std::vector<std::string>& errors) {
    tinygltf::TinyGLTF loader;
    FsContext ctx{assets};
    // The image callback is given the model being filled, where it looks up the buffer view and
    // buffer that an embedded image refers to.
    loader.SetImageLoader(&keepImageBytes, &g);
    loader.SetFsCallbacks({&fileExists, &expandPath, &readWhole, &writeWhole, &ctx});
    std::string err, warn;
    bool ok = false;
    // The loader takes the size as an unsigned int, and a larger one would be cut short by the
    // casts below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        errors.push_back("file too large");
        return false;
    }
    // Turns an exception out of the parser into an ordinary error, so that callers have one way of
    // failing to handle.
    try {
        // A binary file begins with these four letters; anything else is tried as JSON text.
        if (bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0) {
            std::string why;
            if (!checkGlbFrame(bytes, why)) {
                errors.push_back(why);
                return false;
            }
            // The base directory is left empty because the callbacks put the models folder in
            // front of a name themselves.
            ok = loader.LoadBinaryFromMemory(&g, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()), "");
        } else {
            ok = loader.LoadASCIIFromString(&g, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "");
        }
    } catch (const std::exception& e) {
        errors.push_back(std::string("not a readable glTF file: ") + e.what());
        return false;
    }
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        // Makes one line of tinygltf's messages, after the trailing line breaks are gone: two
        // lines "a" and "b" become "a;b".
        std::replace(err.begin(), err.end(), '\n', ';');
        errors.push_back("not a readable glTF file" + (err.empty() ? std::string() : ": " + err));
    }
    return ok;
}

// Flat shading from the faces, for a file that gives no normals.
void flatNormals(ModelPrimitive& prim) {
    // Each vertex collects the normals of the triangles that use it. One that belongs to a single
    // triangle gets that face's normal; a shared one gets a blend.
    for (auto& v : prim.vertices) v.normal = Vec3(0);
    for (size_t i = 0; i + 2 < prim.indices.size(); i += 3) {
        auto& a = prim.vertices[prim.indices[i]];
        auto& b = prim.vertices[prim.indices[i + 1]];
        auto& c = prim.vertices[prim.indices[i + 2]];
        // Left at its full length, which is twice the triangle's area, so larger faces weigh more
        // in the blend. The indices must already be in their final winding: for the file's corners
        // (0,0,0), (1,0,0), (0,1,0), mirroring and then swapping the last two still gives a normal
        // along +Z.
        Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (auto& v : prim.vertices) {
        float len = glm::length(v.normal);
        // A vertex used by no triangle, or only by ones without area, has no direction to
        // normalise and gets straight up.
        v.normal = len > 1e-12f ? v.normal / len : Vec3(0, 1, 0);
    }
}

// The vertices of one triangle primitive, in the game's frame: positions, normals (from the faces
// when the file has none), texture coordinates when its material has a picture, indices.
// `vertices` counts those of the whole file, against the limit.
bool primitiveVertices(const tinygltf::Model& g, Reader& rd, const tinygltf::Primitive& p, const std::string& what,
                       size_t& vertices, ModelPrimitive& prim, std::vector<std::string>& errors) {
    auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) {
        errors.push_back(what + ": no POSITION attribute");
        return false;
    }
    std::vector<Vec3> positions, normals;
    if (!rd.vec3s(pos->second, positions, what + " POSITION")) return false;
    if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
        if (!rd.vec3s(n->second, normals, what + " NORMAL")) return false;
        // Attributes are matched by position in their lists, so each must have one entry per
        // vertex.
        if (normals.size() != positions.size()) {
            errors.push_back(what + ": NORMAL and POSITION counts differ");
            return false;
        }
    }
    // The total runs on across primitives and meshes, so many small ones cannot pass the limit
    // together.
    vertices += positions.size();
    if (vertices > Model::kMaxVertices) {
        errors.push_back("more than " + std::to_string(Model::kMaxVertices) + " vertices");
        return false;
    }
    std::vector<Vec2> uvs;
    // A material index past the end is passed over here; primitiveMaterial, which readMeshes calls
    // next, reports it.
    if (p.material >= 0 && p.material < static_cast<int>(g.materials.size())) {
        const auto& base = g.materials[static_cast<size_t>(p.material)].pbrMetallicRoughness.baseColorTexture;
        if (base.index >= 0) {
            if (base.index >= static_cast<int>(g.textures.size())) {
                errors.push_back(what + ": texture " + std::to_string(base.index) + " does not exist");
                return false;
            }
            // On null the Reader has already reported the reason, so nothing is added.
            prim.texture = rd.picture(g.textures[static_cast<size_t>(base.index)].source, what);
            if (!prim.texture) return false;
            // The material chooses which set of coordinates its texture uses: texCoord 1 asks for
            // TEXCOORD_1.
            const std::string set = "TEXCOORD_" + std::to_string(base.texCoord);
            auto uv = p.attributes.find(set);
            if (uv == p.attributes.end()) {
                errors.push_back(what + ": its material's texture needs " + set);
                return false;
            }
            if (!rd.vec2s(uv->second, uvs, what + " " + set)) return false;
            if (uvs.size() != positions.size()) {
                errors.push_back(what + ": " + set + " and POSITION counts differ");
                return false;
            }
        }
    }
    // Without an index list the vertices are used in order, so every three of them in a row form a
    // triangle.
    if (p.indices >= 0) {
        if (!rd.indices(p.indices, positions.size(), prim.indices, what + " indices")) return false;
    } else {
        prim.indices.resize(positions.size());
        for (size_t i = 0; i < positions.size(); ++i) prim.indices[i] = static_cast<uint32_t>(i);
    }
    // Drops a tail that makes no whole triangle: 8 indices become 6.
    prim.indices.resize(prim.indices.size() / 3 * 3);
    prim.vertices.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        // The same mirror as kMirror. Both must change together, or the meshes no longer fit the
        // node matrices from localMatrix.
        prim.vertices[i].position = {-positions[i].x, positions[i].y, positions[i].z};
        if (!uvs.empty()) prim.vertices[i].uv = uvs[i];
        if (!normals.empty()) {
            Vec3 n(-normals[i].x, normals[i].y, normals[i].z);
            float len = glm::length(n);
            // The length is made 1 here whatever the file says, and a normal too short to have a
            // direction becomes straight up.
            prim.vertices[i].normal = len > 1e-6f ? n / len : Vec3(0, 1, 0);
        }
    }
    // The mirror turns the winding over; turn it back.
    for (size_t i = 0; i + 2 < prim.indices.size(); i += 3) std::swap(prim.indices[i + 1], prim.indices[i + 2]);
    // Must come after the swap above, as the direction of a face normal follows from the winding.
    if (normals.empty()) flatNormals(prim);
    return true;
}

// The colour, glow and paint of a primitive's material.
bool primitiveMaterial(const tinygltf::Model& g, const tinygltf::Primitive& p, const std::string& what,
                       ModelPrimitive& prim, std::vector<std::string>& errors) {
    // Without a material the primitive keeps the default colour, glow and paint flag.
    if (p.material < 0) return true;
    if (p.material >= static_cast<int>(g.materials.size())) {
        errors.push_back(what + ": material " + std::to_string(p.material) + " does not exist");
        return false;
    }
    const auto& mat = g.materials[static_cast<size_t>(p.material)];
    const auto& c = mat.pbrMetallicRoughness.baseColorFactor;
    if (c.size() == 4)
        prim.color = {clamp01(static_cast<float>(c[0])), clamp01(static_cast<float>(c[1])),
                      clamp01(static_cast<float>(c[2])), clamp01(static_cast<float>(c[3]))};
    if (mat.emissiveFactor.size() == 3)
        prim.emissive = {clamp01(static_cast<float>(mat.emissiveFactor[0])),
                         clamp01(static_cast<float>(mat.emissiveFactor[1])),
                         clamp01(static_cast<float>(mat.emissiveFactor[2]))};
    // One value that is not finite makes the whole sum so, which lets a single test cover all
    // channels. The primitive then falls back to the default colour instead of failing the load.
    if (!std::isfinite(prim.color.r + prim.color.g + prim.color.b + prim.color.a)) prim.color = {};
    if (!std::isfinite(prim.emissive.x + prim.emissive.y + prim.emissive.z)) prim.emissive = Vec3(0);
    // The material's name is the switch, and it must match exactly, capital letter included.
    prim.paint = mat.name == "Paint";
    return true;
}

// Every mesh's triangle primitives (points and lines have no surface to draw), with the bounds of
// their vertices as the file places them.
bool readMeshes(const tinygltf::Model& g, Reader& rd, Model& m, bool& anyVertex, std::vector<std::string>& errors) {
    size_t vertices = 0;
    for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
        std::vector<ModelPrimitive> prims;
        for (size_t pi = 0; pi < g.meshes[mi].primitives.size(); ++pi) {
            const auto& p = g.meshes[mi].primitives[pi];
            const std::string what = "mesh " + std::to_string(mi) + " primitive " + std::to_string(pi);
            // -1 is tinygltf's value for a mode that was not set, and glTF takes an absent mode to
            // mean triangles.
            if (p.mode != -1 && p.mode != kTriangles) continue;
            ModelPrimitive prim;
            if (!primitiveVertices(g, rd, p, what, vertices, prim, errors)) return false;
            for (auto& v : prim.vertices) {
                // The first vertex sets both corners; starting from a default would pull the
                // origin into the bounds of a mesh far from it.
                if (!anyVertex) m.boundsMin = m.boundsMax = v.position;
                anyVertex = true;
                m.boundsMin = glm::min(m.boundsMin, v.position);
                m.boundsMax = glm::max(m.boundsMax, v.position);
            }
            if (!primitiveMaterial(g, p, what, prim, errors)) return false;
            prims.push_back(std::move(prim));
        }
        // Pushed even when every primitive was skipped, so that a mesh keeps its glTF index, which
        // the nodes refer to.
        m.meshes.push_back(std::move(prims));
    }
    return true;
}

// The nodes the scene starts from: its own list, or, without a scene, every node that is nobody's
// child.
bool sceneRoots(const tinygltf::Model& g, std::vector<int>& roots, std::vector<std::string>& errors) {
    // Without a default the first scene is used.
    int scene = g.defaultScene >= 0 ? g.defaultScene : 0;
    if (scene < static_cast<int>(g.scenes.size())) {
        roots = g.scenes[static_cast<size_t>(scene)].nodes;
        return true;
    }
    // Reached when the file has scenes but not the chosen one, or names a default while it has
    // none. Only a file with neither goes on to the search below.
    if (!g.scenes.empty() || g.defaultScene >= 0) {
        errors.push_back("scene " + std::to_string(scene) + " does not exist");
        return false;
    }
    std::vector<bool> child(g.nodes.size());
    // Children out of range are skipped here and reported by readNodes once it reaches their
    // parent. If every node is some node's child, no root is found, and fromGltf later refuses the
    // empty model.
    for (auto& n : g.nodes)
        for (int c : n.children)
            if (c >= 0 && c < static_cast<int>(child.size())) child[static_cast<size_t>(c)] = true;
    for (size_t i = 0; i < g.nodes.size(); ++i)
        if (!child[i]) roots.push_back(static_cast<int>(i));
    return true;
}

// The nodes, walked depth first from the roots; a node reached twice (a cycle, or two parents) is
// an error.
bool readNodes(const tinygltf::Model& g, const std::vector<int>& roots, Model& m, std::vector<std::string>& errors) {
    // Kept by glTF index. As each node is entered at most once, the walk ends even in a cycle, and
    // the result has no more nodes than the file.
    std::vector<bool> seen(g.nodes.size());
    std::vector<std::pair<int, int>> stack;  // (glTF node, parent in m.nodes)
    // Pushed in reverse so that the first root is popped first. An explicit stack also keeps a
    // deep chain of nodes from using up the call stack.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1});
    while (!stack.empty()) {
        auto [gi, parent] = stack.back();
        stack.pop_back();
        if (gi < 0 || gi >= static_cast<int>(g.nodes.size())) {
            errors.push_back("node " + std::to_string(gi) + " does not exist");
            return false;
        }
        if (seen[static_cast<size_t>(gi)]) {
            errors.push_back("node " + std::to_string(gi) + " is reached twice (a cycle or two parents)");
            return false;
        }
        seen[static_cast<size_t>(gi)] = true;
        const auto& n = g.nodes[static_cast<size_t>(gi)];
        ModelNode node;
        node.name = n.name;
        node.parent = parent;
        bool okMatrix = true;
        node.local = localMatrix(n, okMatrix);
        if (!okMatrix) {
            errors.push_back("node " + std::to_string(gi) + ": transform is not finite or its rotation is zero");
            return false;
        }
        // A node without a mesh has -1, which passes this test and is stored as it is.
        if (n.mesh >= static_cast<int>(m.meshes.size())) {
            errors.push_back("node " + std::to_string(gi) + ": mesh " + std::to_string(n.mesh) + " does not exist");
            return false;
        }
        node.mesh = n.mesh;
        // A node's place in m.nodes, taken before it is added. Its children are stacked with this
        // number and added later, so a parent always stands before its children, and nodeMatrices
        // relies on that. A root A with children B and C is stored as A, B, what lies beneath B,
        // then C.
        const int self = static_cast<int>(m.nodes.size());
        m.nodes.push_back(std::move(node));
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.push_back({*c, self});
    }
    return true;
}

// The bounds in the model's frame, through the node transforms (kept as they are when no node
// draws a mesh).
void nodeBounds(Model& m) {
    // Computed without a pose, so the bounds are those of the model at rest.
    std::vector<Mat4> world;
    m.nodeMatrices(world);
    bool first = true;
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        if (m.nodes[i].mesh < 0) continue;
        for (auto& p : m.meshes[static_cast<size_t>(m.nodes[i].mesh)])
            for (auto& v : p.vertices) {
                Vec3 w = Vec3(world[i] * Vec4(v.position, 1));
                // The first placed vertex replaces the bounds that readMeshes left, which ignore
                // the node transforms. A mesh used by several nodes counts at each of its places.
                if (first) m.boundsMin = m.boundsMax = w;
                first = false;
                m.boundsMin = glm::min(m.boundsMin, w);
                m.boundsMax = glm::max(m.boundsMax, w);
            }
    }
}

}  // namespace

// Compares exact names from the start of the list, so of several nodes with one name the first in
// walk order is found; -1 means none.
int Model::findNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

void Model::nodeMatrices(std::vector<Mat4>& out, const std::vector<Quat>* pose) const {
    out.resize(nodes.size());
    // A pose must have one rotation for every node. One of another size is ignored as a whole, and
    // the rest pose results.
    const bool posed = pose && pose->size() == nodes.size();
    for (size_t i = 0; i < nodes.size(); ++i) {
        Mat4 local = nodes[i].local;
        // Multiplied on the right, so the extra rotation turns the node about its own origin and
        // axes, and everything beneath it follows.
        if (posed) local = local * glm::mat4_cast((*pose)[i]);
        // The parent's entry is already final, because readNodes stores parents first.
        out[i] = nodes[i].parent >= 0 ? out[static_cast<size_t>(nodes[i].parent)] * local : local;
    }
}

// Counts what is stored: a mesh that two nodes draw is counted once.
size_t Model::vertexCount() const {
    size_t n = 0;
    for (auto& m : meshes)
        for (auto& p : m) n += p.vertices.size();
    return n;
}

std::shared_ptr<Model> Model::fromGltf(const std::string& bytes, Assets* assets, std::vector<std::string>& errors) {
    // The caller's list may already hold errors from elsewhere, so only those added from here on
    // count against this model.
    const size_t before = errors.size();
    tinygltf::Model g;
    if (!parseGltf(bytes, assets, g, errors)) return nullptr;
    auto m = std::make_shared<Model>();
    Reader rd(g, errors);
    // Meshes first, so that nodes can be checked against them.
    bool anyVertex = false;
    if (!readMeshes(g, rd, *m, anyVertex, errors)) return nullptr;
    // Checked before the walk, so that an oversized file costs no matrices.
    if (g.nodes.size() > kMaxNodes) {
        errors.push_back("more than " + std::to_string(kMaxNodes) + " nodes");
        return nullptr;
    }
    std::vector<int> roots;
    if (!sceneRoots(g, roots, errors) || !readNodes(g, roots, *m, errors)) return nullptr;
    // Catches a scene without nodes and a file whose meshes have no vertices.
    if (m->nodes.empty() || !anyVertex) {
        errors.push_back("the file holds no mesh to draw");
        return nullptr;
    }
    nodeBounds(*m);
    // A last check for errors that were reported without stopping a step, such as a message from
    // the decoding of a picture that still gave a texture.
    return errors.size() == before ? m : nullptr;
}

std::shared_ptr<Model> Model::fromJson(const nlohmann::json& j, Assets* assets, std::vector<std::string>& errors) {
    // The messages begin with the JSON pointer of the faulty place. That of the document itself is
    // empty, hence the leading colon.
    if (!j.is_object() || !j.contains("gltf")) {
        errors.push_back(": expected an object with \"gltf\": the model file's name");
        return nullptr;
    }
    // Refuses any other key, so a misspelt or misplaced setting is reported and not silently
    // ignored.
    for (auto& [k, v] : j.items())
        if (k != "gltf") {
            errors.push_back("/" + k + ": unknown key (expected gltf)");
            return nullptr;
        }
    const auto& f = j["gltf"];
    if (!f.is_string() || !Assets::isPlainName(f.get<std::string>())) {
        errors.push_back("/gltf: expected a plain file name in the models folder");
        return nullptr;
    }
    const std::string file = f.get<std::string>();
    if (!assets) {
        errors.push_back("/gltf: no asset folder to read from");
        return nullptr;
    }
    std::string err;
    auto bytes = assets->readFile("models/" + file, err);
    if (!bytes) {
        errors.push_back("/gltf: " + file + ": " + err);
        return nullptr;
    }
    // Gathered apart so that each message can be given the key and file name in front, as in
    // "/gltf: car.glb: no JSON chunk".
    std::vector<std::string> own;
    auto m = fromGltf(*bytes, assets, own);
    for (auto& e : own) errors.push_back("/gltf: " + file + ": " + e);
    return m;
}

MS_ASSET_KIND(Model) {
    // Ties the kind to the models folder and to fromJson. The loader passes its Assets on, which
    // is what lets a description open its glTF file and that file its external buffers and
    // pictures.
    Assets::registerKind(Model::kKind, "models",
                         [](const nlohmann::json& doc, const std::string&, Assets& assets,
                            std::vector<std::string>& errors) -> std::shared_ptr<Asset> {
                             return Model::fromJson(doc, &assets, errors);
                         });
}

}  // namespace ms
