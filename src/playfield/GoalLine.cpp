/*
 * Tints each cover sprite of the goal line with one colour, skipping references that are empty.
 */
#include "playfield/GoalLine.h"

#include "platform/SpriteRenderer.h"

namespace deepdrill {

void GoalLine::Initialize(platform::Color coverColor) {
  for (const platform::Ref<platform::SpriteRenderer>& cover : bottomCover) {
    if (platform::SpriteRenderer* sprite = cover.Get()) sprite->color = coverColor;
  }
}

}  // namespace deepdrill
