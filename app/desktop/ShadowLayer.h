#pragma once
// Which shadow casters the renderer draws once into a layer of their own and which it draws every
// frame. A caster that has kept its pose for a while is settled; the layer holds the settled ones
// and is drawn again only when the map moves, when one of them moves or goes, or now and then to
// take in casters that have come to rest since. Every frame the layer is copied into the shadow
// map and the other casters are drawn over it, so the map always shows every caster where it is.
#include <unordered_map>
#include <vector>

#include "engine/render/RenderSystem.h"

namespace ms::app {

class ShadowLayer {
public:
    static constexpr int kSettleFrames = 30;  // frames a caster keeps its pose before it joins the layer

    // Takes this frame's casters (those in the map's reach) and the map's projection. True when
    // the layer must be drawn again, with what `inLayer` says; false when it still holds.
    bool update(const std::vector<const RenderItem*>& casters, const Mat4& mapViewProj);
    // Whether the frame's i-th caster is in the layer (so not to be drawn over it).
    bool inLayer(size_t i) const { return layered_[i]; }
    int layerSize() const { return layerSize_; }
    // Forgets the layer: the next update draws it again.
    void reset() { viewProj_ = Mat4(0); }

private:
    struct Track {
        Mat4 world{1};
        const Model* model = nullptr;
        PrimitiveShape shape = PrimitiveShape::Box;
        std::vector<Quat> pose;
        unsigned seen = 0;    // the last frame it cast in
        int still = 0;        // frames since it last moved
        bool cached = false;  // in the layer
    };
    std::unordered_map<const MeshRenderer*, Track> tracks_;
    std::vector<bool> layered_;
    Mat4 viewProj_{0};
    int layerSize_ = 0, age_ = 0;
    unsigned frame_ = 0;
};

}  // namespace ms::app
