#pragma once
// FindInstance: the one helper behind every static Instance accessor.
//   static DigGameManager* Instance() { return platform::FindInstance(_instance); }
//   static inline platform::Ref<DigGameManager> _instance;

#include "platform/Engine.h"
#include "platform/Ref.h"

namespace deepdrill::platform {

/// The cached object, or when the cache is none or destroyed the first active T in the
/// loaded scenes (then cached); nullptr when there is none.
template <class T>
T* FindInstance(Ref<T>& cache) {
  if (T* cached = cache.Get()) return cached;
  T* found = FindObjectOfType<T>();
  cache = found;
  return found;
}

}  // namespace deepdrill::platform
