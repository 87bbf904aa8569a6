#pragma once
// Template: a function that builds an object tree under a given root. Scene authoring
// defines them; Instantiate makes a live copy.

#include <functional>
#include <string>

#include "platform/GameObject.h"

namespace deepdrill::platform {

/// Builds a tree on root (components, children, authored values).
using Template = std::function<void(GameObject& root)>;

/// A live copy of buildTemplate under parent (nullptr: a root), named name (empty:
/// "GameObject"). Awake/OnEnable of everything built run after the template returns.
GameObject* Instantiate(const Template& buildTemplate, Transform* parent = nullptr, std::string name = "");

}  // namespace deepdrill::platform
