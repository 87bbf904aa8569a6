#include "platform/Screen.h"

#include <algorithm>

namespace deepdrill::platform {

int Screen::Width() { return width_; }
int Screen::Height() { return height_; }
float Screen::Dpi() { return dpi_; }
Rect Screen::SafeArea() { return safeArea_; }

void Screen::SetSize(int widthPx, int heightPx) {
  width_ = std::max(1, widthPx);
  height_ = std::max(1, heightPx);
  if (safeAreaIsWhole_) safeArea_ = {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

void Screen::SetSafeArea(Rect area) {
  safeArea_ = area;
  safeAreaIsWhole_ = area == Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

void Screen::Reset(int widthPx, int heightPx, float dpi) {
  safeAreaIsWhole_ = true;
  SetSize(widthPx, heightPx);
  dpi_ = dpi;
}

}  // namespace deepdrill::platform
