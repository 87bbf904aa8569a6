#include "platform/Renderer.h"

namespace deepdrill::platform {
namespace {
Renderer* current = nullptr;
}  // namespace

Renderer* Renderer::Current() { return current; }

void Renderer::SetCurrent(Renderer* renderer) { current = renderer; }

bool Renderer::SavePng(const std::filesystem::path& file) { return SavePng(ReadPixels(), file); }

}  // namespace deepdrill::platform
