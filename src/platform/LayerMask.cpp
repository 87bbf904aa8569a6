#include "platform/LayerMask.h"

#include <array>

namespace deepdrill::platform {

namespace {

// Scenes set layers by index, so names are only ever appended, never moved.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kLayerNames = {
    "Default", "Block", "Line", "healObj", "GoalLine", "GoalEffectLine", "UI",
};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (kLayerNames[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return kLayerNames[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names) mask |= LayerBit(NameToLayer(name));
  return mask;
}

int LayerMask::LayerBit(int layer) {
  if (layer < 0 || layer >= kLayerCount) return 0;
  // Shift in unsigned: layer 31 is the sign bit of the int mask.
  return static_cast<int>(1u << static_cast<unsigned>(layer));
}

}  // namespace deepdrill::platform
