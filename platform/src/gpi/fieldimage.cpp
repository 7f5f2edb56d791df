#include "gpi/fieldimage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/rect.h"
#include "gpi/ps.h"
#include "gpi/text.h"

namespace pm {
namespace {

// The texts whose glyphs a field keeps: enough for a clock's sixty seconds.
constexpr size_t kKeptTexts = 64;

}  // namespace

FieldImage::~FieldImage() = default;

void FieldImage::beginCapture() {
  forget();
  state_ = State::Capturing;
}

void FieldImage::forget() {
  state_ = State::None;
  buffer_ = nullptr;
  under_.clear();
  under_.shrink_to_fit();
}

void FieldImage::takeLine(const PresentationSpace &ps, const FieldLine &line,
                          const std::string &display, const ShapedText *shaped, LONG x,
                          LONG baseline) {
  const cairo_format_t format =
      ps.surface ? cairo_image_surface_get_format(ps.surface) : CAIRO_FORMAT_INVALID;
  if (state_ != State::Capturing || !shaped ||
      (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)) {
    forget();
    return;
  }
  // The space draws on the whole field, which lies wholly in the buffer.
  const RECTL whole{0, 0, ps.width, ps.height};
  const bool inBuffer = ps.originX >= 0 && ps.originY >= 0 &&
                        ps.originX + ps.width <= cairo_image_surface_get_width(ps.surface) &&
                        ps.bufferHeight <= cairo_image_surface_get_height(ps.surface) &&
                        ps.originY + ps.height <= ps.bufferHeight;
  if (ps.clip.xLeft != whole.xLeft || ps.clip.yBottom != whole.yBottom ||
      ps.clip.xRight != whole.xRight || ps.clip.yTop != whole.yTop || isEmpty(line.room) ||
      !inBuffer) {
    forget();
    return;
  }
  // Glyphs of another font are of no use any more.
  if (!(line.font == line_.font)) glyphs_.clear();
  buffer_ = ps.surface;
  originX_ = ps.originX;
  originY_ = ps.originY;
  bufferHeight_ = ps.bufferHeight;
  place_ = RECTL{ps.originX, ps.originY, ps.originX + ps.width, ps.originY + ps.height};
  line_ = line;
  area_ = line.room;
  const LONG width = area_.xRight - area_.xLeft, height = area_.yTop - area_.yBottom;
  under_.assign(static_cast<size_t>(width) * height, 0);
  cairo_surface_flush(buffer_);
  int stride = 0;
  const uint32_t *from = bufferArea(&stride);
  copyArea(from, stride, under_.data(), static_cast<int>(width * 4));
  shown_ = display;
  shownX_ = x;
  shownBaseline_ = baseline;
  glyphsOf(display, shaped);
  state_ = State::Taken;
}

void FieldImage::endCapture(const PresentationSpace &ps) {
  if (state_ == State::Capturing) return;  // a space that drew no line
  if (state_ != State::Taken || ps.surface != buffer_) {
    forget();
    return;
  }
  // The line drawn from the image must give exactly what the space drew.
  const Glyphs *glyphs = glyphsOf(shown_, nullptr);
  const LONG width = area_.xRight - area_.xLeft;
  std::vector<uint32_t> drawn = under_;
  if (glyphs) compose(drawn.data(), static_cast<int>(width * 4), *glyphs, shownX_, shownBaseline_);
  cairo_surface_flush(buffer_);
  int stride = 0;
  const uint32_t *now = bufferArea(&stride);
  // The unused byte of an RGB24 buffer's pixels is not part of what it shows.
  const uint32_t shown =
      cairo_image_surface_get_format(buffer_) == CAIRO_FORMAT_RGB24 ? 0xFFFFFF : 0xFFFFFFFF;
  bool same = glyphs != nullptr;
  for (LONG row = 0; same && row < area_.yTop - area_.yBottom; ++row) {
    const uint32_t *line = reinterpret_cast<const uint32_t *>(
        reinterpret_cast<const unsigned char *>(now) + static_cast<ptrdiff_t>(row) * stride);
    for (LONG col = 0; same && col < width; ++col)
      same = ((line[col] ^ drawn[static_cast<size_t>(row * width + col)]) & shown) == 0;
  }
  if (same) {
    state_ = State::Valid;
  } else {
    forget();
  }
}

void FieldImage::endPaint() {
  if (state_ != State::Valid) forget();
}

bool FieldImage::fits(cairo_surface_t *buffer, LONG bufferHeight, const RECTL &place,
                      ULONG style) const {
  return state_ == State::Valid && buffer == buffer_ && bufferHeight == bufferHeight_ &&
         place.xLeft == place_.xLeft && place.yBottom == place_.yBottom &&
         place.xRight == place_.xRight && place.yTop == place_.yTop && style == style_;
}

bool FieldImage::show(HWND hwnd, std::string_view text, RECTL *changed) {
  if (state_ != State::Valid) return false;
  const TextLine prepared = prepareLine(text, (line_.flags & DT_MNEMONIC) != 0);
  if (prepared.mnemonicByte >= 0) return false;
  const Glyphs *glyphs = glyphsOf(prepared.display, nullptr);
  if (!glyphs) return false;
  const LinePlace at =
      placeLine(line_.rect, line_.flags, line_.px, glyphs->width, glyphs->ink, line_.room);
  // A line that its room would cut is drawn the usual way.
  if (at.x < line_.room.xLeft || at.x + glyphs->width > line_.room.xRight) return false;
  const LONG width = area_.xRight - area_.xLeft, height = area_.yTop - area_.yBottom;
  cairo_surface_flush(buffer_);
  int stride = 0;
  uint32_t *pixels = bufferArea(&stride);
  copyArea(under_.data(), static_cast<int>(width * 4), pixels, stride);
  compose(pixels, stride, *glyphs, at.x, at.baseline);
  const int left = static_cast<int>(originX_ + area_.xLeft);
  const int top = static_cast<int>(bufferHeight_ - (originY_ + area_.yTop));
  cairo_surface_mark_dirty_rectangle(buffer_, left, top, static_cast<int>(width),
                                     static_cast<int>(height));
  *changed = RECTL{left, top, left + width, top + height};
  shown_ = prepared.display;
  shownX_ = at.x;
  shownBaseline_ = at.baseline;
  if (PFNPMTEXTHOOK hook = textHook())
    reportLine(hook, hwnd, prepared.display, glyphs->ink, at.x, at.baseline, area_);
  if (!expected_.empty()) layOutExpected();
  return true;
}

void FieldImage::expect(std::vector<std::string> texts) {
  // The text shown now keeps its glyphs too.
  if (texts.size() >= kKeptTexts) texts.resize(kKeptTexts - 1);
  expected_ = std::move(texts);
}

void FieldImage::layOutExpected() {
  // In the order given, so that the text shown next is the least recently used, which the
  // search looks at first.
  for (const std::string &text : std::exchange(expected_, {})) {
    const TextLine prepared = prepareLine(text, (line_.flags & DT_MNEMONIC) != 0);
    if (prepared.mnemonicByte < 0) glyphsOf(prepared.display, nullptr);
  }
}

const FieldImage::Glyphs *FieldImage::glyphsOf(const std::string &display,
                                               const ShapedText *shaped) {
  // From the least recently used on: a field that counts shows that one next.
  auto found = std::find_if(glyphs_.rbegin(), glyphs_.rend(),
                            [&](const Glyphs &g) { return g.display == display; });
  if (found != glyphs_.rend()) {
    glyphs_.splice(glyphs_.begin(), glyphs_, std::next(found).base());
    return &glyphs_.front();
  }
  Glyphs made;
  made.display = display;
  auto fill = [&](const ShapedText &layout) {
    made.width = layout.width();
    made.ink = layout.ink();
    made.image = layout.glyphImage();
  };
  if (shaped) {
    fill(*shaped);
  } else {
    // A text not shown before is laid out once, for its glyphs and measures only.
    ShapedText layout(line_.font, display, -1);
    fill(layout);
  }
  if (glyphs_.size() >= kKeptTexts) glyphs_.pop_back();
  glyphs_.push_front(std::move(made));
  return &glyphs_.front();
}

namespace {

constexpr uint32_t kRedBlue = 0x00FF00FF;

// Each channel of a four-channel pixel times m / 255, rounded as pixman rounds it, two
// channels at a time.
inline uint32_t scalePixel(uint32_t pixel, uint32_t m) {
  uint32_t rb = (pixel & kRedBlue) * m + 0x00800080;
  rb = ((rb + ((rb >> 8) & kRedBlue)) >> 8) & kRedBlue;
  uint32_t ag = ((pixel >> 8) & kRedBlue) * m + 0x00800080;
  ag = (ag + ((ag >> 8) & kRedBlue)) & ~kRedBlue;
  return rb | ag;
}

// Two pairs of channels added, each sum saturated.
inline uint32_t addSaturated(uint32_t x, uint32_t y) {
  uint32_t t = x + y;
  t |= 0x01000100 - ((t >> 8) & kRedBlue);
  return t & kRedBlue;
}

// src OVER dst, premultiplied.
inline uint32_t over(uint32_t src, uint32_t dst) {
  const uint32_t scaled = scalePixel(dst, 0xFF - (src >> 24));
  return addSaturated(scaled & kRedBlue, src & kRedBlue) |
         addSaturated((scaled >> 8) & kRedBlue, (src >> 8) & kRedBlue) << 8;
}

}  // namespace

// The glyphs' coverage goes over the pixels as cairo has pixman composite a solid colour
// through a mask (OVER, premultiplied, a channel times a coverage rounded as pixman does), but
// without pixman's images and its search for a path: a tick draws one small line.  The image is
// kept only when this gives exactly the pixels the repaint drew, so any difference would keep
// the usual path, never show other pixels.
void FieldImage::compose(uint32_t *pixels, int stride, const Glyphs &glyphs, LONG x,
                         LONG baseline) const {
  const GlyphImage &image = glyphs.image;
  if (image.coverage.empty()) return;
  const int width = static_cast<int>(area_.xRight - area_.xLeft);
  const int height = static_cast<int>(area_.yTop - area_.yBottom);
  // The colour as cairo hands a source of this colour and opacity to pixman (premultiplied,
  // 16 bits a channel), which takes the upper 8 bits of each.
  auto channel = [&](uint32_t value) {
    return static_cast<uint32_t>(value / 255.0 * line_.alpha * 65535.0 + 0.5) >> 8;
  };
  const uint32_t source = channel(255) << 24 | channel((line_.rgb >> 16) & 0xFF) << 16 |
                          channel((line_.rgb >> 8) & 0xFF) << 8 | channel(line_.rgb & 0xFF);
  if (source == 0) return;
  // The mask's place in the area's pixels (y downwards), cut to the area.
  const int maskX = static_cast<int>(x - area_.xLeft) + image.left;
  const int maskY = static_cast<int>(area_.yTop - baseline) + image.top;
  const int fromX = std::max(0, -maskX), toX = std::min(image.width, width - maskX);
  const int fromY = std::max(0, -maskY), toY = std::min(image.height, height - maskY);
  for (int row = fromY; row < toY; ++row) {
    const unsigned char *mask = image.coverage.data() + static_cast<ptrdiff_t>(row) * image.stride;
    auto *line = reinterpret_cast<uint32_t *>(reinterpret_cast<unsigned char *>(pixels) +
                                              static_cast<ptrdiff_t>(row + maskY) * stride) +
                 maskX;
    for (int col = fromX; col < toX; ++col) {
      const uint32_t m = mask[col];
      if (m == 0) continue;
      const uint32_t src = m == 0xFF ? source : scalePixel(source, m);
      line[col] = src >> 24 == 0xFF ? src : over(src, line[col]);
    }
  }
}

void FieldImage::copyArea(const uint32_t *from, int fromStride, uint32_t *to, int toStride) const {
  const size_t rowBytes = static_cast<size_t>(area_.xRight - area_.xLeft) * 4;
  for (LONG row = 0; row < area_.yTop - area_.yBottom; ++row)
    std::memcpy(
        reinterpret_cast<unsigned char *>(to) + static_cast<ptrdiff_t>(row) * toStride,
        reinterpret_cast<const unsigned char *>(from) + static_cast<ptrdiff_t>(row) * fromStride,
        rowBytes);
}

uint32_t *FieldImage::bufferArea(int *stride) const {
  *stride = cairo_image_surface_get_stride(buffer_);
  const LONG left = originX_ + area_.xLeft;
  const LONG top = bufferHeight_ - (originY_ + area_.yTop);
  return reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(buffer_) +
                                      static_cast<ptrdiff_t>(top) * *stride + left * 4);
}

}  // namespace pm
