#pragma once
// Assets: things a scene refers to by name (templates, materials, sprites, sounds, animator
// controllers). They are shared, and outlive the scenes that use them.
#include <memory>
#include <string>

namespace ms {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetName() const { return name_; }
    void setAssetName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
};

template <class T> using AssetRef = std::shared_ptr<T>;

}  // namespace ms
