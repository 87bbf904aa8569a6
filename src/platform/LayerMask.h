#pragma once
// Physics layers by name. Every GameObject sits on one layer (0..31); queries take a mask of
// layer bits, so a sweep can meet walls while passing through pickups. The game names the
// layers once its engine is up; the engine itself names none.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace deepdrill::platform {

/// The current engine's table of layer names and the conversions between names, indices
/// and mask bits.
class LayerMask {
 public:
  /// Number of layers; a layer index is valid in [0, kLayerCount).
  static constexpr int kLayerCount = 32;
  /// A mask that selects every layer.
  static constexpr int kEverything = ~0;
  /// A mask that selects none.
  static constexpr int kNothing = 0;

  /// Names the layers of the current engine: names[i] names layer i; more than kLayerCount
  /// names, or none running, is a programming error. Layers left out have no name.
  static void SetNames(std::span<const std::string_view> names);

  /// Index of the named layer, or -1 when no layer has that name (exact, case-sensitive match).
  static int NameToLayer(std::string_view name);
  /// Name of the layer, or an empty view for an unnamed or out-of-range index.
  static std::string_view LayerToName(int layer);
  /// OR of the bits of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  /// OR of the bits of the layers; indices outside [0, kLayerCount) add nothing.
  static int MaskOf(std::initializer_list<int> layers);
  /// The bit of one layer, or 0 for an index outside [0, kLayerCount).
  static int LayerBit(int layer);
  /// True when the layer's bit is set in mask; an out-of-range layer never matches.
  static bool Contains(int mask, int layer) { return (LayerBit(layer) & mask) != 0; }
};

}  // namespace deepdrill::platform
