// Index
//   [SECTION] Helpers        the font library's start, coverage pixels, the mapped file
//   [SECTION] Faces          the sizes open at once, least recent closed first
//   [SECTION] Font           the two faces, measuring, lines and single glyphs

#include "platform/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/TextLayout.h"

namespace deepdrill::platform {
namespace {

// [SECTION] Helpers

// Sizes open at once. Each costs some 90 KB, and a size is only needed while glyphs or
// lines of it are first drawn (and at the size every measure is taken at), so a few
// suffice; the least recent face is closed.
constexpr std::size_t kMaxOpenSizes = 4;
// What TTF_HINTING_LIGHT loads glyphs with; the placement face must load them the same way.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
// Glyph boxes remembered for placement before the memo starts afresh.
constexpr std::size_t kMaxRememberedBoxes = 4096;

// 26.6 fixed point to whole pixels, rounding down and up.
int FloorPx(long value) { return static_cast<int>((value & -64) / 64); }
int CeilPx(long value) { return FloorPx(value + 63); }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A line drawn by the font library, as 32-bit pixels whose top byte is the coverage;
// nullptr for a run of zero width.
SDL_Surface* RenderCoverage(TTF_Font* font, const std::string& text) {
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr || rendered->format->format == SDL_PIXELFORMAT_ARGB8888) return rendered;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  return converted;
}

// Calls visit(x, y, coverage) for every pixel of an ARGB8888 surface, rows top to bottom.
template <typename Visit>
void ForEachCoverage(SDL_Surface* surface, Visit&& visit) {
  const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  const auto* rows = static_cast<const std::uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(rows + static_cast<std::size_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) visit(x, y, static_cast<std::uint8_t>(row[x] >> 24));
  }
  if (locked) SDL_UnlockSurface(surface);
}

bool EnsureTtf() {
  static const bool ready = [] {
    if (TTF_WasInit() > 0 || TTF_Init() == 0) return true;
    Log::Error(std::string("Font: the font library did not start (") + TTF_GetError() + "); text draws nothing");
    return false;
  }();
  return ready;
}

// The font file, mapped read-only: only the parts the glyphs in use touch are ever read
// in, and the system may drop them again, where a copy would hold the whole megabyte.
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
      void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (mapped != MAP_FAILED) {
        data_ = static_cast<const unsigned char*>(mapped);
        size_ = static_cast<std::size_t>(info.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<unsigned char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

// [SECTION] Faces

struct Font::Faces {
  struct Open {
    int sizePx;
    int outlinePx;
    TTF_Font* font;
  };
  explicit Faces(const std::filesystem::path& file) : bytes(file) {}

  // Every size opens from the mapped file.
  MappedFile bytes;
  // Most recently used first.
  std::list<Open> open;
  // Placement: a face of our own on the same bytes, loading and shaping glyphs as the font
  // library's line drawing does, so a line laid out glyph by glyph lands where Rasterize
  // puts it. One face serves every size, set to the size asked each time.
  struct Box {
    int left;
    int top;
    int width;
    int rows;
  };
  FT_Library library = nullptr;
  FT_Face shaper = nullptr;
  hb_font_t* shaping = nullptr;
  int shaperSizePx = 0;
  // Set once a glyph picture from the font library is not the size placement predicts
  // (another library version places glyphs otherwise): from then on lines go whole.
  bool placementBroken = false;
  std::unordered_map<std::uint64_t, Box> boxes;  // by size << 32 | glyph index

  ~Faces() {
    if (shaping != nullptr) hb_font_destroy(shaping);
    if (shaper != nullptr) FT_Done_Face(shaper);
    if (library != nullptr) FT_Done_FreeType(library);
    // At exit the font library may already be shut; its faces went with it.
    if (TTF_WasInit() <= 0) return;
    for (const Open& face : open) TTF_CloseFont(face.font);
  }

  bool OpenShaper() {
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      return false;
    }
    if (FT_New_Memory_Face(library, bytes.Data(), static_cast<FT_Long>(bytes.Size()), 0, &shaper) != 0) {
      shaper = nullptr;
      return false;
    }
    shaping = hb_ft_font_create(shaper, nullptr);
    hb_ft_font_set_load_flags(shaping, kLoadFlags);
    return true;
  }

  // The placement face at an em of sizePx (the font library opens sizes at 72 dpi).
  bool SizeShaper(int sizePx) {
    if (shaping == nullptr) return false;
    if (shaperSizePx == sizePx) return true;
    if (FT_Set_Char_Size(shaper, 0, static_cast<FT_F26Dot6>(sizePx) * 64, 0, 0) != 0) {
      shaperSizePx = 0;
      return false;
    }
    hb_ft_font_changed(shaping);
    shaperSizePx = sizePx;
    return true;
  }

  // The glyph's box as the font library measures it when it lays out a line.
  std::optional<Box> GlyphBox(unsigned glyph) {
    const std::uint64_t key = static_cast<std::uint64_t>(shaperSizePx) << 32 | glyph;
    if (const auto found = boxes.find(key); found != boxes.end()) return found->second;
    if (FT_Load_Glyph(shaper, glyph, kLoadFlags) != 0) return std::nullopt;
    const FT_GlyphSlot slot = shaper->glyph;
    Box box{slot->bitmap_left, slot->bitmap_top, static_cast<int>(slot->bitmap.width),
            static_cast<int>(slot->bitmap.rows)};
    // An outline glyph loaded without drawing has no bitmap: its box comes from its metrics.
    if (box.left == 0 && box.top == 0 && box.width == 0 && box.rows == 0) {
      const FT_Glyph_Metrics& m = slot->metrics;
      const int minX = FloorPx(m.horiBearingX);
      const int maxX = CeilPx(m.horiBearingX + m.width);
      const int maxY = FloorPx(m.horiBearingY);
      const int minY = maxY - CeilPx(m.height);
      box = {minX, maxY, maxX - minX, maxY - minY};
    }
    if (boxes.size() >= kMaxRememberedBoxes) boxes.clear();
    boxes.emplace(key, box);
    return box;
  }

  TTF_Font* OpenAt(int sizePx) const {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.Data(), static_cast<int>(bytes.Size()));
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

// [SECTION] Font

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
  auto faces = std::make_unique<Faces>(file);
  if (faces->bytes.Data() == nullptr) {
    Log::Error("Font: cannot read \"" + file.string() + "\"; text in this face draws nothing");
    return;
  }
  if (faces->At(32, 0) == nullptr || !faces->OpenShaper()) {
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
  return FT_Get_Char_Index(faces_->shaper, static_cast<FT_ULong>(codePoint)) != 0;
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
  SDL_Surface* surface = RenderCoverage(font, std::string(utf8));
  if (surface == nullptr) return image;  // nothing visible (a run of zero width)
  image.width = surface->w;
  image.height = surface->h;
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  std::uint8_t* out = image.rgba.data();
  ForEachCoverage(surface, [&out](int, int, std::uint8_t coverage) {
    out[0] = 255;
    out[1] = 255;
    out[2] = 255;
    out[3] = coverage;
    out += 4;
  });
  SDL_FreeSurface(surface);
  return image;
}

std::optional<GlyphLine> Font::LayoutGlyphs(std::string_view utf8, int sizePx, int outlinePx) const {
  if (!faces_ || faces_->placementBroken || utf8.empty() || sizePx < 1 || sizePx > kMaxSizePx || outlinePx < 0 ||
      outlinePx > kMaxOutlinePx || utf8.find('\0') != std::string_view::npos || !faces_->SizeShaper(sizePx)) {
    return std::nullopt;
  }
  hb_font_t* shaping = faces_->shaping;
  const std::unique_ptr<hb_buffer_t, void (*)(hb_buffer_t*)> buffer(hb_buffer_create(), hb_buffer_destroy);
  hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer.get(), HB_SCRIPT_UNKNOWN);
  hb_buffer_add_utf8(buffer.get(), utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
  hb_shape(shaping, buffer.get(), nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);

  const FT_Fixed yScale = faces_->shaper->size->metrics.y_scale;
  const int ascentPx = CeilPx(FT_MulFix(faces_->shaper->ascender, yScale));
  const int heightPx = CeilPx(FT_MulFix(faces_->shaper->ascender - faces_->shaper->descender, yScale));
  // The font library's line measure: pen positions in 26.6, each glyph's box at its pen
  // rounded down, the picture grown to hold every box and the outline around them.
  struct Pen {
    char32_t codePoint;
    int x;
    int y;
  };
  std::vector<Pen> pens;
  pens.reserve(count);
  std::size_t offset = 0;
  long x = 0, y = 0;
  int minX = 0, maxX = 0, minY = 0, maxY = heightPx;
  for (unsigned g = 0; g < count; ++g) {
    // One glyph a code point, the face's own glyph for it: what a lone character draws.
    if (offset >= utf8.size() || infos[g].cluster != offset) return std::nullopt;
    const char32_t codePoint = TextLayout::NextCodePoint(utf8, offset);
    hb_codepoint_t nominal = 0;
    if (!hb_font_get_nominal_glyph(shaping, codePoint, &nominal) || nominal != infos[g].codepoint) return std::nullopt;
    const std::optional<Faces::Box> box = faces_->GlyphBox(infos[g].codepoint);
    if (!box) return std::nullopt;
    const long penX = x + positions[g].x_offset;
    const long penY = y + static_cast<long>(ascentPx) * 64 - positions[g].y_offset;
    x += positions[g].x_advance;
    y += positions[g].y_advance;
    const int left = FloorPx(penX) + box->left;
    const int top = FloorPx(penY) - box->top;
    minX = std::min(minX, left);
    maxX = std::max(maxX, left + box->width);
    minY = std::min(minY, top);
    maxY = std::max(maxY, top + box->rows);
    pens.push_back({codePoint, FloorPx(penX), FloorPx(penY) - ascentPx});
  }
  if (offset != utf8.size()) return std::nullopt;
  maxX = std::max(maxX, FloorPx(x));
  GlyphLine line;
  line.widthPx = maxX - minX;
  line.heightPx = maxY - minY + 2 * outlinePx;
  if (line.widthPx <= 0 || line.heightPx <= 0) return std::nullopt;
  line.widthPx += 2 * outlinePx;
  const int startX = (minX < 0 ? -minX : 0) + outlinePx;
  const int startY = (minY < 0 ? -minY : 0) + outlinePx;
  line.glyphs.reserve(pens.size());
  for (const Pen& pen : pens) line.glyphs.push_back({pen.codePoint, startX + pen.x, startY + pen.y});
  return line;
}

std::optional<GlyphPicture> Font::RasterizeGlyph(char32_t codePoint, int sizePx, int outlinePx) const {
  std::string text;
  AppendUtf8(text, codePoint);
  const std::optional<GlyphLine> alone = LayoutGlyphs(text, sizePx, outlinePx);
  if (!alone || alone->glyphs.size() != 1) return std::nullopt;
  TTF_Font* font = faces_->At(sizePx, outlinePx);
  if (font == nullptr) return std::nullopt;
  SDL_Surface* surface = RenderCoverage(font, text);
  if (surface == nullptr) return std::nullopt;
  if (surface->w != alone->widthPx || surface->h != alone->heightPx) {
    SDL_FreeSurface(surface);
    faces_->placementBroken = true;
    Log::Warning("Font: glyphs of \"" + file_.string() +
                 "\" do not land where they were placed; its lines are drawn whole from now on");
    return std::nullopt;
  }
  int left = surface->w, right = 0, top = surface->h, bottom = 0;
  ForEachCoverage(surface, [&](int px, int py, std::uint8_t coverage) {
    if (coverage == 0) return;
    left = std::min(left, px);
    right = std::max(right, px + 1);
    top = std::min(top, py);
    bottom = std::max(bottom, py + 1);
  });
  GlyphPicture picture;
  if (left < right) {
    picture.width = right - left;
    picture.height = bottom - top;
    picture.offsetXPx = left - alone->glyphs[0].penXPx;
    picture.offsetYPx = top - alone->glyphs[0].penYPx;
    picture.coverage.resize(static_cast<std::size_t>(picture.width) * picture.height);
    ForEachCoverage(surface, [&](int px, int py, std::uint8_t coverage) {
      if (px < left || px >= right || py < top || py >= bottom) return;
      picture.coverage[static_cast<std::size_t>(py - top) * picture.width + (px - left)] = coverage;
    });
  }
  SDL_FreeSurface(surface);
  return picture;
}

}  // namespace deepdrill::platform
