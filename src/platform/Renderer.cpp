#include "platform/Renderer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Affine2D.h"
#include "platform/Log.h"
#include "platform/Shape.h"
#include "platform/TextCache.h"
#include "platform/ShapeTessellator.h"

namespace deepdrill::platform {
namespace {
Renderer* current = nullptr;

// Screenshots are flat colours and soft edges: the fastest deflate level, each row told
// from the one above, writes them about four times faster than the default, the file a
// fifth larger.
constexpr int kPngCompressionLevel = 1;
constexpr int kPngFilters = PNG_FILTER_UP;

struct PngFailure {
  std::jmp_buf jump;
  char message[256] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  std::longjmp(failure->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Encodes image into out, an open file; false with a reason in failure. Nothing here owns
// anything libpng's jump could skip past, apart from the encoder freed on both paths.
bool EncodePng(int width, int height, const std::uint8_t* rgba, std::FILE* out, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  if (png == nullptr) {
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  if (setjmp(failure.jump) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kPngCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kPngFilters);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) png_write_row(png, rgba + stride * static_cast<std::size_t>(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// The shared text cache keys its textures by renderer; a renderer that goes takes its
// entries with it, so one made later at the same address never sees them.
Renderer::~Renderer() { TextCache::ForgetRendererEverywhere(this); }

Renderer* Renderer::Current() { return current; }

void Renderer::SetCurrent(Renderer* renderer) { current = renderer; }

void Renderer::FillShape(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style, float alpha) {
  // Drawing happens on the main thread only, so one set of buffers serves every shape of
  // every renderer, and a steady frame does not allocate.
  static ShapeTessellator tessellator;
  static std::vector<Vertex> vertices;
  static std::vector<std::uint32_t> indices;
  vertices.clear();
  indices.clear();
  tessellator.AppendShape(toScreen, localRect, style, alpha, vertices, indices);
  if (!indices.empty()) DrawTriangles(vertices, indices, 0, style.blend);
}

bool Renderer::SavePng(const std::filesystem::path& file) { return SavePng(ReadPixels(), file); }

bool Renderer::SavePng(const PixelImage& image, const std::filesystem::path& file) {
  return SavePngPixels(image.width, image.height, image.rgba, file);
}

bool Renderer::SavePngPixels(int width, int height, std::span<const std::uint8_t> rgba,
                             const std::filesystem::path& file) {
  const std::string name = file.string();
  const std::size_t needed = static_cast<std::size_t>(width > 0 ? width : 0) *
                             static_cast<std::size_t>(height > 0 ? height : 0) * 4;
  if (width <= 0 || height <= 0 || rgba.size() < needed) {
    Log::Error("Cannot save " + name + ": the picture is empty or incomplete");
    return false;
  }
  std::FILE* out = std::fopen(name.c_str(), "wb");
  if (out == nullptr) {
    Log::Error("Cannot save " + name + ": " + std::error_code(errno, std::generic_category()).message());
    return false;
  }
  PngFailure failure;
  bool saved = EncodePng(width, height, rgba.data(), out, failure);
  if (std::fclose(out) != 0 && saved) {
    saved = false;
    std::snprintf(failure.message, sizeof failure.message, "%s",
                  std::error_code(errno, std::generic_category()).message().c_str());
  }
  if (!saved) {
    // A half-written picture would pass for a shot (only a file is removed: the name may
    // be a device).
    std::error_code ignored;
    if (std::filesystem::is_regular_file(file, ignored)) std::filesystem::remove(file, ignored);
    Log::Error("Cannot save " + name + ": " + failure.message);
  }
  return saved;
}

}  // namespace deepdrill::platform
