#include "platform/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace deepdrill::platform {
namespace {

// Sizes in use at once: UI labels, block numbers, a punch-scaled label passing through
// its sizes. More than this and the least recent face is closed.
constexpr std::size_t kMaxOpenSizes = 24;
constexpr int kMaxOutlinePx = 64;

bool EnsureTtf() {
  static const bool ready = [] {
    if (TTF_WasInit() > 0 || TTF_Init() == 0) return true;
    Log::Error(std::string("Font: the font library did not start (") + TTF_GetError() + "); text draws nothing");
    return false;
  }();
  return ready;
}

bool ReadAll(const std::filesystem::path& file, std::vector<unsigned char>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !bytes.empty();
}

}  // namespace

struct Font::Faces {
  struct Open {
    int sizePx;
    int outlinePx;
    TTF_Font* font;
  };
  // The file stays in memory: every size opens from it without touching the disk again.
  std::vector<unsigned char> bytes;
  // Most recently used first.
  std::list<Open> open;
  // Any size answers glyph questions; kept apart so it survives the size turnover.
  TTF_Font* probe = nullptr;

  ~Faces() {
    // At exit the font library may already be shut; its faces went with it.
    if (TTF_WasInit() <= 0) return;
    for (const Open& face : open) TTF_CloseFont(face.font);
    if (probe != nullptr) TTF_CloseFont(probe);
  }

  TTF_Font* OpenAt(int sizePx) const {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return nullptr;
    TTF_Font* font = TTF_OpenFontRW(rw, 1, sizePx);
    if (font == nullptr) return nullptr;
    TTF_SetFontKerning(font, 1);
    // Light hinting leaves advances close to the design, so a line measured at one size
    // scales to another; the vertical snap keeps small text crisp.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
  }

  TTF_Font* At(int sizePx, int outlinePx) {
    sizePx = std::clamp(sizePx, 1, kMaxSizePx);
    outlinePx = std::clamp(outlinePx, 0, kMaxOutlinePx);
    for (auto it = open.begin(); it != open.end(); ++it) {
      if (it->sizePx == sizePx && it->outlinePx == outlinePx) {
        if (it != open.begin()) open.splice(open.begin(), open, it);
        return open.front().font;
      }
    }
    TTF_Font* font = OpenAt(sizePx);
    if (font == nullptr) return nullptr;
    if (outlinePx > 0) TTF_SetFontOutline(font, outlinePx);
    open.push_front({sizePx, outlinePx, font});
    if (open.size() > kMaxOpenSizes) {
      TTF_CloseFont(open.back().font);
      open.pop_back();
    }
    return font;
  }
};

namespace {

struct FaceFiles {
  std::filesystem::path file[2];
  std::unique_ptr<Font> face[2];
};

FaceFiles& FaceFileTable() {
  static FaceFiles faces;
  return faces;
}

}  // namespace

void Font::SetFaceFiles(const std::filesystem::path& regular, const std::filesystem::path& bold) {
  FaceFiles& faces = FaceFileTable();
  const std::filesystem::path* files[2] = {&regular, &bold};
  for (int i = 0; i < 2; ++i) {
    if (faces.file[i] == *files[i]) continue;
    faces.file[i] = *files[i];
    faces.face[i].reset();
  }
}

Font& Font::Get(bool bold) {
  FaceFiles& faces = FaceFileTable();
  std::unique_ptr<Font>& face = faces.face[bold ? 1 : 0];
  if (!face) face = std::make_unique<Font>(faces.file[bold ? 1 : 0]);
  return *face;
}

Font::Font(const std::filesystem::path& file) : file_(file) {
  if (file.empty()) {
    Log::Error("Font: no font file was named for this face; text in it draws nothing");
    return;
  }
  if (!EnsureTtf()) return;
  auto faces = std::make_unique<Faces>();
  if (!ReadAll(file, faces->bytes)) {
    Log::Error("Font: cannot read \"" + file.string() + "\"; text in this face draws nothing");
    return;
  }
  faces->probe = faces->OpenAt(32);
  if (faces->probe == nullptr) {
    Log::Error("Font: \"" + file.string() + "\" is not a font (" + TTF_GetError() +
               "); text in this face draws nothing");
    return;
  }
  faces_ = std::move(faces);
}

Font::~Font() = default;

bool Font::IsLoaded() const { return faces_ != nullptr; }

const std::filesystem::path& Font::File() const { return file_; }

bool Font::HasGlyph(char32_t codePoint) const {
  if (!faces_) return false;
  return TTF_GlyphIsProvided32(faces_->probe, static_cast<Uint32>(codePoint)) != 0;
}

int Font::LineHeightPx(int sizePx) const {
  if (!faces_) return 0;
  TTF_Font* font = faces_->At(sizePx, 0);
  return font != nullptr ? TTF_FontHeight(font) : 0;
}

int Font::MeasureWidthPx(std::string_view utf8, int sizePx) const {
  if (!faces_ || utf8.empty()) return 0;
  TTF_Font* font = faces_->At(sizePx, 0);
  if (font == nullptr) return 0;
  const std::string text(utf8);
  int widthPx = 0;
  int heightPx = 0;
  if (TTF_SizeUTF8(font, text.c_str(), &widthPx, &heightPx) != 0) return 0;
  return widthPx;
}

PixelImage Font::Rasterize(std::string_view utf8, int sizePx, int outlinePx) const {
  PixelImage image;
  if (!faces_ || utf8.empty()) return image;
  TTF_Font* font = faces_->At(sizePx, outlinePx);
  if (font == nullptr) return image;
  const std::string text(utf8);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr) return image;  // nothing visible (a run of zero width)
  SDL_Surface* surface = rendered;
  if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
    surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) return image;
  }
  const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  image.width = surface->w;
  image.height = surface->h;
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  const auto* rows = static_cast<const std::uint8_t*>(surface->pixels);
  std::uint8_t* out = image.rgba.data();
  for (int y = 0; y < image.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(rows + static_cast<std::size_t>(y) * surface->pitch);
    for (int x = 0; x < image.width; ++x) {
      out[0] = 255;
      out[1] = 255;
      out[2] = 255;
      out[3] = static_cast<std::uint8_t>(row[x] >> 24);
      out += 4;
    }
  }
  if (locked) SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return image;
}

}  // namespace deepdrill::platform
