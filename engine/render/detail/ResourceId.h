// Identity of a CPU-side render resource (mesh, sprite) as the renderer's GPU cache sees it.
// Copies get a fresh id, assignments keep the target's id and bump its revision, so a cached GPU copy is
// never reused for different data. Owned by value inside the resource.
//   class Mesh { detail::ResourceId resource_; public: uint64_t Id() const { return resource_.Id(); } };
#pragma once

#include <cstdint>

namespace engine::detail {

class ResourceId {
public:
    ResourceId() : id_(Next()) {}
    ResourceId(const ResourceId&) : id_(Next()) {}
    ResourceId(ResourceId&& other) noexcept : id_(Next()) { ++other.revision_; }
    ResourceId& operator=(const ResourceId&) {
        ++revision_;
        return *this;
    }
    ResourceId& operator=(ResourceId&& other) noexcept {
        ++revision_;
        ++other.revision_;
        return *this;
    }

    uint64_t Id() const { return id_; }
    uint32_t Revision() const { return revision_; }
    void Bump() { ++revision_; }

private:
    static uint64_t Next(); // single-threaded like the rest of the loop, but safe to call from any thread
    uint64_t id_;
    uint32_t revision_ = 0;
};

} // namespace engine::detail
