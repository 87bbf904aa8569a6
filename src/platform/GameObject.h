#pragma once
// GameObject: a named node of the scene with a transform and components.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace deepdrill::platform {

class Component;

/// A node of a scene. Owned by its scene (or the persistent set); hold it through Ref.
/// Create with Engine::CreateGameObject or Instantiate; remove with Destroy.
class GameObject final : public Object {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Physics layer index, 0..31 (see LayerMask).
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  /// The object's own flag.
  bool ActiveSelf() const { return activeSelf_; }
  /// True when this object and all its parents are active; only then do its components run.
  bool ActiveInHierarchy() const;
  /// Switches the own flag; components below receive OnEnable/OnDisable as their hierarchy
  /// state changes, and deactivation stops their coroutines and scheduled calls.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  /// Adds a component built from args. Awake (and OnEnable when active) run at once, unless
  /// the object is being built by a template or scene, when they run once the build is done.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned), internal::PhasesOf<T>(), internal::ClassOf<T>());
    return raw;
  }
  /// The first live component of type T on this object, or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = ComponentCast<T>(c.get()); t != nullptr && c->IsAlive()) return t;
    }
    return nullptr;
  }
  /// The first component of type T on this object or below it (depth first), or nullptr.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.Children()) {
      if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  /// Every component of type T on this object and below it, depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// Calls fn(T&) for every component of type T on this object and below it, depth first,
  /// as GetComponentsInChildren lists them, without building the list.
  template <class T, class Fn>
  void ForEachComponentInChildren(Fn&& fn, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    VisitInChildren<T>(fn, includeInactive);
  }
  /// The first component of type T on this object or up its parent chain, or nullptr.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
      if (T* found = t->GetGameObject().GetComponent<T>()) return found;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Index of the scene that owns the object; -1 for persistent objects.
  int SceneIndex() const { return sceneIndex_; }

 private:
  friend class Engine;
  friend class Transform;
  void AttachComponent(std::unique_ptr<Component> component, std::uint8_t phases, internal::ComponentClass& type);
  void SetSceneIndexInTree(int sceneIndex);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    ForEachComponentInChildren<T>([&out](T& found) { out.push_back(&found); }, includeInactive);
  }
  // Below an object active in the hierarchy, a child is active in it when its own flag is.
  template <class T, class Fn>
  void VisitInChildren(Fn& fn, bool includeInactive) const {
    for (const auto& c : components_) {
      if (auto* t = ComponentCast<T>(c.get()); t != nullptr && c->IsAlive()) fn(*t);
    }
    for (Transform* child : transform_.Children()) {
      const GameObject& below = child->GetGameObject();
      if (includeInactive || below.activeSelf_) below.VisitInChildren<T>(fn, includeInactive);
    }
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  int sceneIndex_ = -1;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace deepdrill::platform
