#pragma once

namespace deepdrill::platform {

/// Registry of enabled colliders answering the sweep and overlap queries of one Engine.
class PhysicsWorld {
public:
    /// An empty world.
    PhysicsWorld();
    /// Drops the registry; colliders still alive simply stop being found.
    ~PhysicsWorld();
};

} // namespace deepdrill::platform
