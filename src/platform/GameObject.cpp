/*
 * Keeps a node's active flag, component list and scene index, and tells the engine when a
 * component is attached or the node's effective active state flips.
 */
#include "platform/GameObject.h"

#include "platform/Engine.h"

namespace deepdrill::platform {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// Components go before the transform, so a component's destructor still sees its object whole.
GameObject::~GameObject() { components_.clear(); }

bool GameObject::ActiveInHierarchy() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
    if (!t->GetGameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Sampled before the flag changes: under an inactive parent both samples are false, so the flag
  // is stored without a refresh.
  const bool wasActive = ActiveInHierarchy();
  activeSelf_ = active;
  if (wasActive == ActiveInHierarchy() || !IsAlive()) return;
  if (Engine* engine = Engine::CurrentOrNull()) engine->RefreshHierarchy(*this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, std::uint8_t phases,
                                 internal::ComponentClass& type) {
  Component& added = *component;
  // These fields and the list entry must be set before the engine call below, which may run Awake
  // at once.
  added.owner_ = this;
  added.class_ = &type;
  added.phases_ = phases;
  components_.push_back(std::move(component));
  Engine::Current().OnComponentAttached(added);
}

void GameObject::SetSceneIndexInTree(int sceneIndex) {
  sceneIndex_ = sceneIndex;
  // Descendants take the same index, so a subtree never spans two scenes after this call.
  for (Transform* child : transform_.Children()) child->GetGameObject().SetSceneIndexInTree(sceneIndex);
}

}  // namespace deepdrill::platform
