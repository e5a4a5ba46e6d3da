/*
 * Checks two ways of filling holes in a disparity map with the smallest value found nearby against
 * slow versions that search each window pixel by pixel. The fixture prepares a map, its
 * confidences and its guide, and puts the hole flags and the image into the shared `work` buffers,
 * which the tested functions read without being handed them. PlainFill stands for
 * FillFromBackground, PlainRecordFill for the first stage of Ref_RecordBackgroundFill, which then
 * goes on to a region vote.
 */
#include "refinement/postprocess/background_fill.h"

#include <gtest/gtest.h>

#include "refinement/variants/record_chain.h"
#include "tests/refinement/working_maps.h"

namespace rq::test {
namespace {

/// Most holes are flagged, and confident pixels are scarce enough for every step to be needed.
class BackgroundFill : public testing::TestWithParam<int>, protected WorkingMaps {
 protected:
  // At 72 rows the window reaching 31 rows up and down fits only around rows 31 to 40.
  BackgroundFill() : WorkingMaps(GetParam(), 72) {
    Patch(confidence.data(), size / 150, 20, [&] { return random.Integer(0, 3); });
    for (int p = 0; p < size; ++p) {
      // Comes after the patches, so that a hole is not trusted, whatever they wrote.
      if (disp[p] == kNone) confidence[p] = 0;
      work.maskPlane0[p] = disp[p] == kNone && random.Integer(0, 1);
      work.maskPlane1[p] = disp[p] == kNone && random.Integer(0, 1);
    }
    std::copy(guide.begin(), guide.end(), work.leftImage);
  }

  bool Flagged(int p) const { return work.maskPlane0[p] || work.maskPlane1[p]; }
  // Only a confidence of 4 or more counts. kNone must rank above real values, since the searches
  // keep the minimum.
  u16 Offer(const Map& map, int q) const { return confidence[q] >= 4 ? map[q] : kNone; }
  u16 OfferTo(int p, const Map& map, int q) const {
    return Alike(guide, p, q, 9, 9) ? Offer(map, q) : kNone;
  }

  /// The next trusted column right of (x, y), or the width.
  int Neighbour(int x, int y) const {
    do {
      ++x;
    } while (x < width && Offer(disp, At(x, y)) == kNone);
    return x;
  }

  bool Visible(int x, int y, u16 candidate) const {
    // With a neighbour 3 columns away at 160, or 10 whole steps, candidates up to 223 pass and 224
    // fails. Without a neighbour only the distance to the border counts.
    const int next = Neighbour(x, y);
    return next - x + (next < width ? disp[At(next, y)] / 16 : 0) >= candidate / 16;
  }

  u16 PlainFill(int x, int y) const {
    const int p = At(x, y);
    u16 best = kNone;
    // Arm lengths include the pixel itself, hence the - 1.
    ForEachIn(x, y - std::min(arms[p].up - 1, 7), x, y + std::min(arms[p].down - 1, 7),
              [&](int, int v) {
                ForEachIn(x, v, x + std::min(arms[At(x, v)].right - 1, 15), v,
                          [&](int u, int) { best = std::min(best, Offer(disp, At(u, v))); });
              });
    const auto byColour = [&](int u, int v) { best = std::min(best, OfferTo(p, disp, At(u, v))); };
    if (best == kNone && HasNear(x, y)) ForEachIn(x, y - 7, x + 14, y + 7, byColour);
    if (best == kNone && HasFar(x, y)) ForEachIn(x - 3, y - 31, x + 59, y + 31, byColour);
    // A candidate that is not visible ends the search; the region step below is only for pixels
    // with no candidate.
    if (best != kNone) return Visible(x, y, best) ? best : kNone;

    u32 area = 0;
    ForEachInRegion(arms, x, y, [&](int) { ++area; });
    if (area >= params.backgroundAreaMax) return kNone;
    // Ignores confidence and colour, and has no window check, so ForEachIn must do the clipping.
    ForEachIn(x - 7, y - 31, x + 55, y + 30,
              [&](int u, int v) { best = std::min(best, disp[At(u, v)]); });
    return best;
  }

  /// Its windows reach as far down as up, whether their sizes are odd or even.
  u16 PlainRecordFill(int x, int y, const Map& checked, u16 farthest) const {
    const int near = params.backgroundNearWindow;
    const int far = params.backgroundFarWindow;
    const int h = near / 2;
    const int g = far / 2;
    const int lead = far / 20;
    // Without room for the near window the far one is not tried either.
    if (y < h || y >= height - h || x >= width - near) return kNone;
    const bool hasFar = y >= g && y < height - g && x >= lead && x < width - far + lead;
    u16 best[2][2] = {{kNone, kNone}, {kNone, kNone}};  // inner, outer; of disp, of checked
    ForEachIn(x - lead, y - g, x - lead + far - 1, y + g, [&](int u, int v) {
      const bool outer = u < x || u >= x + near || std::abs(v - y) > h;
      if (outer && !hasFar) return;
      best[outer][0] = std::min(best[outer][0], OfferTo(At(x, y), disp, At(u, v)));
      best[outer][1] = std::min(best[outer][1], OfferTo(At(x, y), checked, At(u, v)));
    });
    bool offered = false;
    // The inner window goes first, and a rejected candidate still lets the outer one try, unlike
    // in PlainFill.
    for (const auto& part : best) {
      const u16 candidate = part[0] != kNone ? part[0] : part[1];
      if (candidate == kNone) continue;
      if (Neighbour(x, y) < width && Visible(x, y, candidate)) return candidate;
      offered = true;
    }
    // The farthest value is used only if neither window offered anything.
    return !offered && hasFar ? farthest : kNone;
  }

  bool HasNear(int x, int y) const { return y >= 7 && y < height - 7 && x < width - 15; }
  bool HasFar(int x, int y) const { return y >= 31 && y < height - 31 && x >= 3 && x < width - 60; }

  const Bytes guide = PatchyGuide();
  const Records arms = RecordsOf(guide);
  Map disp = PatchyMap();
  Bytes confidence = random.Samples<u8>(size, 2, 5);
};

TEST_P(BackgroundFill, FollowsTheDefinition) {
  Map expected = disp;
  ForEachPixel([&](int x, int y) {
    // PlainFill reads `disp`, so filled pixels do not feed each other.
    if (Flagged(At(x, y))) expected[At(x, y)] = PlainFill(x, y);
  });

  // Must outlive `regions`, which is given pointers into it.
  const PackedArmMaps packed = PackedArmsOf(guide);
  RegionTallies regions(PackedArms{packed.vertical.data(), packed.horizontal.data()});
  regions.Tally(disp.data(), kInvalidNone);
  Map out(size);
  FillFromBackground(out.data(), disp.data(), confidence.data(), regions);
  EXPECT_EQ(out, expected);
}

TEST_P(BackgroundFill, OnRecordsFollowsTheDefinition) {
  const Map checked = PatchyMap();
  // The tested function is not passed `checked`; it finds it in this buffer.
  std::copy(checked.begin(), checked.end(), work.labelsB);
  Patch(disp.data(), 4, 30, [] { return kNone; });  // confident, yet only `checked` has a value
  const Map given = disp;
  const u16 farthest = *std::min_element(disp.begin(), disp.end());
  for (const auto& [near, far] : {std::pair{15, 63}, {4, 40}}) {
    SCOPED_TRACE(near);
    params.backgroundNearWindow = near;
    params.backgroundFarWindow = far;
    // The call fills `disp` in place, so each window size needs the original again.
    disp = given;
    Map filled = disp;
    ForEachPixel([&](int x, int y) {
      if (Flagged(At(x, y))) filled[At(x, y)] = PlainRecordFill(x, y, checked, farthest);
    });
    Map voted(size);
    Ref_RecordRegionVoteFill(voted.data(), filled.data(), arms.data());

    Map out(size);
    Bytes levels(size);
    Ref_RecordBackgroundFill(out.data(), levels.data(), disp.data(), confidence.data(),
                             arms.data());
    EXPECT_EQ(disp, filled);
    for (int p = 0; p < size; ++p) {
      ASSERT_EQ(out[p], voted[p] == kNone ? farthest : voted[p]);
      // Voted pixels are raised to at least 4, the level Offer trusts; those given the farthest
      // value get 0.
      ASSERT_EQ(levels[p], voted[p] == kNone ? 0 : std::max<u8>(confidence[p], 4));
    }
  }
}

// For windows of 15 and 63, width 5 has room for neither, 27 for the near one only and 117 for
// both.
INSTANTIATE_TEST_SUITE_P(Widths, BackgroundFill, testing::Values(5, 27, 117));

}  // namespace
}  // namespace rq::test
