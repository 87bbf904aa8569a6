/*
 * Converts between a window placement and separate integers in the options store. Read starts from
 * the fallback and replaces only what the store holds in usable form; Write applies the same size
 * limits, so a size it stores is one Read accepts.
 */
#include "app/WindowOptions.h"

#include "services/StoredKeys.h"

namespace deepdrill {

namespace {

using platform::KeyValueStore;

bool SideInRange(int side) { return side >= WindowOptions::kSmallestSidePt && side <= WindowOptions::kLargestSidePt; }

// Writes only a changed value: the store makes every set a transaction of its own.
void SetIfChanged(KeyValueStore& store, std::string_view key, int value) {
  // The kind is checked before GetInt, and a value of another kind is replaced even if it looks
  // equal.
  if (!store.HasKey(key) || store.KindOf(key) != KeyValueStore::ValueKind::Int || store.GetInt(key) != value) {
    store.SetInt(key, value);
  }
}

}  // namespace

platform::WindowPlacement WindowOptions::Read(const KeyValueStore& store, const platform::WindowPlacement& fallback) {
  platform::WindowPlacement placement = fallback;
  const auto intAt = [&store](std::string_view key) {
    return store.HasKey(key) && store.KindOf(key) == KeyValueStore::ValueKind::Int;
  };
  // Width and height count only as a pair: 800 by 20 keeps both fallback sides, as 20 is below the
  // minimum.
  if (intAt(StoredKeys::kWindowWidth) && intAt(StoredKeys::kWindowHeight)) {
    const int w = store.GetInt(StoredKeys::kWindowWidth);
    const int h = store.GetInt(StoredKeys::kWindowHeight);
    if (SideInRange(w) && SideInRange(h)) {
      placement.widthPt = w;
      placement.heightPt = h;
    }
  }
  // Coordinates have no range check; negative ones are normal on a monitor left of the main one.
  if (intAt(StoredKeys::kWindowX) && intAt(StoredKeys::kWindowY)) {
    placement.hasPosition = true;
    placement.xPt = store.GetInt(StoredKeys::kWindowX);
    placement.yPt = store.GetInt(StoredKeys::kWindowY);
  }
  if (intAt(StoredKeys::kWindowFullscreen)) placement.fullscreen = store.GetInt(StoredKeys::kWindowFullscreen) > 0;
  return placement;
}

void WindowOptions::Write(KeyValueStore& store, const platform::WindowPlacement& placement) {
  SetIfChanged(store, StoredKeys::kWindowFullscreen, placement.fullscreen ? 1 : 0);
  // An out-of-range size leaves the stored one untouched.
  if (SideInRange(placement.widthPt) && SideInRange(placement.heightPt)) {
    SetIfChanged(store, StoredKeys::kWindowWidth, placement.widthPt);
    SetIfChanged(store, StoredKeys::kWindowHeight, placement.heightPt);
  }
  if (placement.hasPosition) {
    SetIfChanged(store, StoredKeys::kWindowX, placement.xPt);
    SetIfChanged(store, StoredKeys::kWindowY, placement.yPt);
  }
}

}  // namespace deepdrill
