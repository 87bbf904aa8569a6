/*
 * Keeps the screen's size and safe area in a ScreenState taken from the current engine. Reads go
 * through Read, which falls back to constant defaults when no engine runs; changes go through
 * Write, which then reports a programming error and gives the setters nothing to change. Density
 * is not part of that state: it comes straight from the engine's configuration.
 */
#include "platform/Screen.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/EngineInternal.h"

namespace deepdrill::platform {

namespace {

struct ScreenState {
  int width = EngineConfig{}.screenWidthPx;
  int height = EngineConfig{}.screenHeightPx;
  Rect safeArea{0, 0, static_cast<float>(width), static_cast<float>(height)};
  bool safeAreaIsWhole = true;
};

const ScreenState kNoEngine;

ScreenState* Current() {
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? &engine->FacadeState<ScreenState>() : nullptr;
}

const ScreenState& Read() {
  const ScreenState* state = Current();
  return state != nullptr ? *state : kNoEngine;
}

ScreenState* Write() {
  ScreenState* state = Current();
  if (state == nullptr) DEEPDRILL_PROGRAMMING_ERROR("the screen changed with no engine running");
  return state;
}

// Sizes below 1 become 1. An area marked whole goes from 1080x1920 to 720x1280 with the screen;
// any other keeps its old pixels.
void Resize(ScreenState& state, int widthPx, int heightPx) {
  state.width = std::max(1, widthPx);
  state.height = std::max(1, heightPx);
  if (state.safeAreaIsWhole) state.safeArea = {0, 0, static_cast<float>(state.width), static_cast<float>(state.height)};
}

}  // namespace

int Screen::Width() { return Read().width; }
int Screen::Height() { return Read().height; }
float Screen::Dpi() {
  const Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? engine->Config().dpi : EngineConfig{}.dpi;
}
Rect Screen::SafeArea() { return Read().safeArea; }

void Screen::SetSize(int widthPx, int heightPx) {
  if (ScreenState* state = Write()) Resize(*state, widthPx, heightPx);
}

void Screen::SetSafeArea(Rect area) {
  ScreenState* state = Write();
  if (state == nullptr) return;
  state->safeArea = area;
  // Setting exactly the full screen makes the area follow later resizes again.
  state->safeAreaIsWhole = area == Rect{0, 0, static_cast<float>(state->width), static_cast<float>(state->height)};
}

}  // namespace deepdrill::platform
