// The desktop window kept in the options store: read back, with defaults for what is
// missing or damaged.

#include "app/WindowOptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "services/StoredKeys.h"

namespace deepdrill {
namespace {

using platform::KeyValueStore;
using platform::WindowPlacement;

// The size here, 450 by 800, differs from every size the tests write, so a defaulted size cannot
// be mistaken for a stored one.
WindowPlacement Fallback() {
  WindowPlacement fallback;
  fallback.widthPt = 450;
  fallback.heightPt = 800;
  return fallback;
}

TEST(WindowOptionsTest, WhatWasWrittenReadsBack) {
  const std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
  EXPECT_EQ(WindowOptions::Read(*store, Fallback()), Fallback()) << "nothing stored: the defaults";
  // The values run width, height, whether there is a position, x, y, fullscreen. Both go into the
  // same store, so the second write must fully replace the first, turning fullscreen off again.
  const WindowPlacement placements[] = {
      {900, 1200, true, -1900, 40, true},  // on a display left of the main one, fullscreen
      {500, 700, true, 30, 20, false},
  };
  for (const WindowPlacement& placement : placements) {
    WindowOptions::Write(*store, placement);
    EXPECT_EQ(WindowOptions::Read(*store, Fallback()), placement);
  }
}

TEST(WindowOptionsTest, AMissingOrDamagedValueTakesTheDefault) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*damage)(KeyValueStore&);
    WindowPlacement expected;
  };
  // Values fall back in groups. Width and height go together: a width of 3 also discards the good
  // height of 700, giving 450 by 800, while position and fullscreen stay. Without its y, the
  // stored x of 30 is dropped too. Fullscreen falls back alone.
  const Case cases[] = {
      {"a size too small", [](KeyValueStore& s) { s.SetInt(StoredKeys::kWindowWidth, 3); }, {450, 800, true, 30, 20, true}},
      {"a size too large", [](KeyValueStore& s) { s.SetInt(StoredKeys::kWindowHeight, 1 << 20); }, {450, 800, true, 30, 20, true}},
      {"a size in words", [](KeyValueStore& s) { s.SetString(StoredKeys::kWindowWidth, "wide"); }, {450, 800, true, 30, 20, true}},
      {"half a position", [](KeyValueStore& s) { s.DeleteKey(StoredKeys::kWindowY); }, {500, 700, false, 0, 0, true}},
      {"fullscreen in words", [](KeyValueStore& s) { s.SetString(StoredKeys::kWindowFullscreen, "yes"); }, {500, 700, true, 30, 20, false}},
  };
  for (const Case& c : cases) {
    // A new store for each case keeps one damage from adding to the next.
    const std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    WindowOptions::Write(*store, {500, 700, true, 30, 20, true});
    c.damage(*store);
    EXPECT_EQ(WindowOptions::Read(*store, Fallback()), c.expected) << c.what;
  }
}

TEST(WindowOptionsTest, APlacementWithoutAPositionKeepsTheLastKnownOne) {
  const std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
  WindowOptions::Write(*store, {500, 700, true, 30, 20, false});
  // The zeros here are not a place on screen: with hasPosition false, this write must leave the
  // stored 30, 20 alone while still updating fullscreen.
  WindowOptions::Write(*store, {500, 700, false, 0, 0, true});
  const WindowPlacement read = WindowOptions::Read(*store, Fallback());
  EXPECT_TRUE(read.fullscreen);
  EXPECT_TRUE(read.hasPosition) << "the last known position is kept";
  EXPECT_EQ(read.xPt, 30);
  EXPECT_EQ(read.yPt, 20);
}

}  // namespace
}  // namespace deepdrill
