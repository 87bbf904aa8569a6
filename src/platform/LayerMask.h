#pragma once
// Physics layers by name. Every GameObject sits on one layer (0..31); queries take a mask of
// layer bits, so the drill can sweep for blocks and walls while ignoring heals and the goal.

#include <initializer_list>
#include <string_view>

namespace deepdrill::platform {

/// The fixed table of layer names and the conversions between names, indices and mask bits.
class LayerMask {
 public:
  /// Number of layers; a layer index is valid in [0, kLayerCount).
  static constexpr int kLayerCount = 32;
  /// A mask that selects every layer.
  static constexpr int kEverything = ~0;
  /// A mask that selects none.
  static constexpr int kNothing = 0;

  /// Index of the named layer, or -1 when no layer has that name (exact, case-sensitive match).
  static int NameToLayer(std::string_view name);
  /// Name of the layer, or an empty view for an unnamed or out-of-range index.
  static std::string_view LayerToName(int layer);
  /// OR of the bits of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  /// The bit of one layer, or 0 for an index outside [0, kLayerCount).
  static int LayerBit(int layer);
  /// True when the layer's bit is set in mask; an out-of-range layer never matches.
  static bool Contains(int mask, int layer) { return (LayerBit(layer) & mask) != 0; }
};

}  // namespace deepdrill::platform
