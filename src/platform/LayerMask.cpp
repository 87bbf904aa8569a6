/*
 * Looks layer names up in a table fetched from the current engine on each call, so without an
 * engine no name resolves. Masks from names and from indices both go through LayerBit, which needs
 * no engine.
 */
#include "platform/LayerMask.h"

#include <array>

#include "platform/Engine.h"
#include "platform/EngineInternal.h"

namespace deepdrill::platform {

namespace {

struct LayerNames {
  std::array<std::string, LayerMask::kLayerCount> names;
};

const LayerNames* CurrentNames() {
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? &engine->FacadeState<LayerNames>() : nullptr;
}

}  // namespace

void LayerMask::SetNames(std::span<const std::string_view> names) {
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr || names.size() > static_cast<std::size_t>(kLayerCount)) {
    DEEPDRILL_PROGRAMMING_ERROR(engine == nullptr ? "layers named with no engine running"
                                                  : "more layer names than layers");
    return;
  }
  LayerNames& table = engine->FacadeState<LayerNames>();
  // Rewrites all 32 slots: with 3 names, slots 3 to 31 become empty, so no earlier name survives.
  for (std::size_t i = 0; i < table.names.size(); ++i) table.names[i] = i < names.size() ? std::string(names[i]) : "";
}

int LayerMask::NameToLayer(std::string_view name) {
  const LayerNames* table = CurrentNames();
  // An empty name would otherwise match the first unnamed layer.
  if (name.empty() || table == nullptr) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    // When two layers share a name, the lower index wins.
    if (table->names[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  const LayerNames* table = CurrentNames();
  if (layer < 0 || layer >= kLayerCount || table == nullptr) return {};
  // The view points into the table, so a later SetNames can invalidate it.
  return table->names[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  // An unknown name gives -1, which LayerBit turns into 0.
  for (std::string_view name : names) mask |= LayerBit(NameToLayer(name));
  return mask;
}

int LayerMask::MaskOf(std::initializer_list<int> layers) {
  int mask = 0;
  for (int layer : layers) mask |= LayerBit(layer);
  return mask;
}

int LayerMask::LayerBit(int layer) {
  if (layer < 0 || layer >= kLayerCount) return 0;
  // Shift in unsigned: layer 31 is the sign bit of the int mask.
  return static_cast<int>(1u << static_cast<unsigned>(layer));
}

}  // namespace deepdrill::platform
