/*
 * Decides visibility by keeping a list of the target's still uncovered pieces. It starts as the
 * part on screen; each covering rectangle is cut out of every piece, and the target is hidden as
 * soon as the list is empty.
 */
#include "backend/x11/x11coverage.h"

#include <algorithm>

namespace pm::x11 {

PixelRect intersect(const PixelRect &a, const PixelRect &b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  // Right and bottom edges are exclusive, so rectangles that merely touch share no pixel and give
  // an empty result.
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

namespace {

// Appends the parts of piece outside cut (up to four bands) to out.
void subtract(const PixelRect &piece, const PixelRect &cut, std::vector<PixelRect> &out) {
  const PixelRect overlap = intersect(piece, cut);
  if (overlap.empty()) {
    out.push_back(piece);
    return;
  }
  const int pieceRight = piece.x + piece.width;
  const int pieceBottom = piece.y + piece.height;
  const int overlapRight = overlap.x + overlap.width;
  const int overlapBottom = overlap.y + overlap.height;
  // Top and bottom bands take the full width, side bands only the overlap's height, so the pieces
  // never overlap. Cutting 4x5 at (2,3) from 10x10 at (0,0) leaves 10x3, 10x2, 2x5 and 4x5: 80
  // pixels.
  if (overlap.y > piece.y) out.push_back({piece.x, piece.y, piece.width, overlap.y - piece.y});
  if (overlapBottom < pieceBottom) {
    out.push_back({piece.x, overlapBottom, piece.width, pieceBottom - overlapBottom});
  }
  if (overlap.x > piece.x) out.push_back({piece.x, overlap.y, overlap.x - piece.x, overlap.height});
  if (overlapRight < pieceRight) {
    out.push_back({overlapRight, overlap.y, pieceRight - overlapRight, overlap.height});
  }
}

}  // namespace

bool isPartlyUncovered(const PixelRect &target, const PixelRect &screen,
                       const std::vector<PixelRect> &above) {
  std::vector<PixelRect> uncovered;
  const PixelRect onScreen = intersect(target, screen);
  if (onScreen.empty()) return false;
  uncovered.push_back(onScreen);
  std::vector<PixelRect> next;
  for (const PixelRect &cover : above) {
    if (cover.empty()) continue;
    next.clear();
    for (const PixelRect &piece : uncovered) subtract(piece, cover, next);
    uncovered.swap(next);
    if (uncovered.empty()) return false;
  }
  return true;
}

}  // namespace pm::x11
