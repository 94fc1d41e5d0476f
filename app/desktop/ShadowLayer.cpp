#include "app/desktop/ShadowLayer.h"

namespace ms::app {

bool ShadowLayer::update(const std::vector<const RenderItem*>& casters, const Mat4& mapViewProj) {
    ++frame_;
    ++age_;
    int cachedStill = 0, settledOutside = 0;
    std::vector<Track*> tracked(casters.size(), nullptr);
    for (size_t i = 0; i < casters.size(); ++i) {
        const RenderItem& it = *casters[i];
        if (!it.renderer) continue;  // nothing to know it by from one frame to the next: drawn each frame
        Track& t = tracks_[it.renderer];
        tracked[i] = &t;
        const bool posed = it.pose && !it.pose->empty();
        const bool same = t.seen + 1 == frame_ && t.world == it.world && t.model == it.model && t.shape == it.shape &&
                          (posed ? t.pose == *it.pose : t.pose.empty());
        t.seen = frame_;
        if (same) {
            ++t.still;
        } else {
            t.world = it.world;
            t.model = it.model;
            t.shape = it.shape;
            if (posed) t.pose = *it.pose;
            else t.pose.clear();
            t.still = 0;
            t.cached = false;
        }
        if (t.cached) ++cachedStill;
        else if (t.still >= kSettleFrames) ++settledOutside;
    }

    // Stale when the map has moved or one of the layer's casters has moved or gone.
    const bool stale = viewProj_ != mapViewProj || cachedStill != layerSize_;
    const bool redraw = stale || (settledOutside > 0 && age_ >= kSettleFrames);
    if (redraw) {
        for (auto i = tracks_.begin(); i != tracks_.end();) {
            if (i->second.seen != frame_) i = tracks_.erase(i);  // gone, or out of the map's reach
            else (i++)->second.cached = false;
        }
        layerSize_ = 0;
        for (Track* t : tracked)
            if (t && t->still >= kSettleFrames) {
                t->cached = true;
                ++layerSize_;
            }
        viewProj_ = mapViewProj;
        age_ = 0;
    }
    layered_.assign(casters.size(), false);
    for (size_t i = 0; i < casters.size(); ++i) layered_[i] = tracked[i] && tracked[i]->cached;
    return redraw;
}

}  // namespace ms::app
