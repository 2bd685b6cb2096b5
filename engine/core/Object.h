#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

/// Shared liveness record of an object: handles read through it and see null once it is gone.
struct ObjectAnchor {
    Object* object = nullptr;
};

/// Base of everything a scene owns (game objects, transforms, components).
class Object {
public:
    Object() : anchor_(std::make_shared<ObjectAnchor>(ObjectAnchor{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { anchor_->object = nullptr; }

    /// The liveness record handles keep; never null.
    const std::shared_ptr<ObjectAnchor>& anchor() const { return anchor_; }
    /// Unique id for this run, in creation order.
    uint64_t instanceId() const { return id_; }

private:
    std::shared_ptr<ObjectAnchor> anchor_;
    uint64_t id_ = NextId();
    static uint64_t NextId() {
        static uint64_t next = 1;
        return next++;
    }
};

} // namespace engine
