/*
 * Computes census codes, which record for each neighbour whether it is brighter or darker than a
 * centre by more than a threshold, and measures the distance of two codes by counting differing
 * bits. The packed form maps two-bit fields to neighbour offsets, has `CensusTransformRow` compare
 * them and repacks its rows; its distances build up in lanes, the first plane's before the chroma
 * planes'. The serial form follows the configured window and stores its words plane by plane. Both
 * read weights from the shared parameters, so these must be set up first. A box mean over seven
 * rows stands apart from the codes.
 */
#include "matching/variants/census_codes.h"

#include <bit>
#include <numeric>
#include <vector>

#include "image/variants/box_mean.h"
#include "matching/census.h"
#include "matching/padded_image.h"
#include "matching/working_plane.h"
#include "matching/workspace.h"

namespace rq {
namespace {

constexpr int kFieldBits = 2;
constexpr int kFieldsPerByte = 4;
constexpr int kFields = kCensusCodeBytes * kFieldsPerByte;
constexpr int kBytesPerWord = 8;

struct Offset {
  int dx = 0;
  int dy = 0;
};

// The neighbour that a field of a code's byte describes; the centre for an unused one.

Offset NeighbourIn9x7(int byte, int place) {
  // Sixteen bytes of four places give 64 fields for 63 window positions. Bytes 0 to 7 hold dx -4
  // to 3 with dy -3 to 0. The later bytes need only places 1 to 3 for dy 1 to 3, which leaves
  // their place 0 for dx 4.
  const int column = byte % kBytesPerWord;
  if (byte < kBytesPerWord) return {column - 4, place - 3};
  if (place > 0) return {column - 4, place};
  // Byte 10, place 0 has column 2 and so the offset (4, -1). Byte 15, place 0 is the one field
  // left over.
  return column < 7 ? Offset{4, column - 3} : Offset{};  // the ninth column fills the gaps
}

// The upper three rows sit in places 1 to 3 and the lower two in places 2 and 3, so the centre's
// row is in place 3 as in the 9x7 layout.
Offset NeighbourIn5x5(int byte, int place) {
  const int column = byte % kBytesPerWord;
  if (column >= 5) return {};
  if (byte < kBytesPerWord) return place >= 1 ? Offset{column - 2, place - 3} : Offset{};
  return place >= 2 ? Offset{column - 2, place - 1} : Offset{};
}

/// The code of pixel `x` of a row whose neighbours are in the order of the fields.
CensusCode PackFields(CensusRow row, int x) {
  CensusCode code{};
  for (int field = 0; field < kFields; ++field) {
    const int group = field / kNeighboursPerGroup;
    // A group's first neighbour has its highest bit, hence the reversed index.
    const int bit = kNeighboursPerGroup - 1 - field % kNeighboursPerGroup;
    const int value = 2 * (row.Brighter(group)[x] >> bit & 1) + (row.Darker(group)[x] >> bit & 1);
    // Field 5 goes to byte 1 at shift 2, so a brighter neighbour there adds 2 << 2 = 8.
    code[field / kFieldsPerByte] |= value << (kFieldBits * (field % kFieldsPerByte));
  }
  return code;
}

// Hands the neighbours to the transform in field order, which lets `PackFields` find a field's
// bits from its index alone.
void CodePlane(Offset (*neighbourOf)(int byte, int place), const u8* padded, ptrdiff_t stride,
               ConstPlane8 centres, int threshold, CensusCode* codes) {
  std::array<CensusGroup, kFields / kNeighboursPerGroup> groups;
  for (int field = 0; field < kFields; ++field) {
    const auto [dx, dy] = neighbourOf(field / kFieldsPerByte, field % kFieldsPerByte);
    groups[field / kNeighboursPerGroup][field % kNeighboursPerGroup] = dy * stride + dx;
  }
  const int bytesPerCode = CensusRow::BytesPerCode(groups.size());
  Buffer<u8> storage(Area(centres.width, bytesPerCode));
  const CensusRow row{{storage.data(), centres.width, bytesPerCode}};
  for (int y = 0; y < centres.height; ++y) {
    CensusTransformRow(row, centres.Row(y), padded + y * stride, groups, threshold);
    for (int x = 0; x < centres.width; ++x) *codes++ = PackFields(row, x);
  }
}

// Brighter against darker differs in both bits (2 ^ 1 = 3), either against neither in one. A lane
// takes up to 16 bits per call, so 16 times the sum of all weights added must stay below 65536.
void AddDistance(HammingLanes& lanes, const CensusCode& left, const CensusCode& right, int weight) {
  for (size_t i = 0; i < left.size(); ++i) {
    lanes[i / 2] += weight * std::popcount<u8>(left[i] ^ right[i]);
  }
}

// Pixel and centre are separate so that raw neighbours can be compared with a smoothed centre.
SerialCensusCode CodeAround(ColourPointer pixel, ptrdiff_t stride, ColourPointer centre) {
  const SmParams& params = *Sm_Params_Get();
  SerialCensusCode code{};
  for (int channel = 0; channel < kColourPlanes; ++channel) {
    const int threshold = channel == 0 ? params.censusThresholdY : params.censusThresholdChroma;
    u64& brighter = code[channel];
    u64& darker = code[kColourPlanes + channel];
    // The minus applies before the division: a height of 7 runs from -3 to 3, but 8 would run from
    // -4 to 4 and take nine rows. Beyond 64 neighbours the earliest bits would be shifted out of
    // the word.
    for (int dy = -params.censusHeight / 2; dy <= params.censusHeight / 2; ++dy) {
      for (int dx = -params.censusWidth / 2; dx <= params.censusWidth / 2; ++dx) {
        const int difference = pixel.Channel(channel)[dy * stride + dx] - *centre.Channel(channel);
        // A difference equal to the threshold sets neither bit.
        brighter = 2 * brighter + (difference > threshold);
        darker = 2 * darker + (difference < -threshold);
      }
    }
  }
  return code;
}

// Takes the word apart into digits in base `table.size()`. That needs a size that is a power of
// two, and the table must have been filled before.
int CountBits(u64 word) {
  const auto& table = Sm_Workspace_Get()->popcountTable;
  int bits = 0;
  for (; word != 0; word /= table.size()) bits += table[word % table.size()];
  return bits;
}

}  // namespace

void Sm_Census9x7(const u8* padded, ptrdiff_t stride, const u8* plane, int threshold, int width,
                  int height, CensusCode* codes) {
  CodePlane(NeighbourIn9x7, padded, stride, {plane, width, height}, threshold, codes);
}

void Sm_Census5x5(const u8* padded, ptrdiff_t stride, const u8* plane, int threshold, int width,
                  int height, CensusCode* codes) {
  CodePlane(NeighbourIn5x5, padded, stride, {plane, width, height}, threshold, codes);
}

HammingLanes Sm_Hamming_Plane0(const CensusCode& left, const CensusCode& right) {
  HammingLanes lanes{};
  AddDistance(lanes, left, right, Sm_Params_Get()->channelWeight0);
  return lanes;
}

HammingLanes Sm_Hamming_Chroma(HammingLanes lanes, const CensusCode& left1,
                               const CensusCode& right1, const CensusCode& left2,
                               const CensusCode& right2) {
  AddDistance(lanes, left1, right1, Sm_Params_Get()->channelWeight1);
  AddDistance(lanes, left2, right2, Sm_Params_Get()->channelWeight1);
  return lanes;
}

SerialCensusCode Sm_CensusSerial_Pixel(const u8* centre, ptrdiff_t stride, ptrdiff_t planeStride) {
  return CodeAround({centre, planeStride}, stride, {centre, planeStride});
}

void Sm_CensusSerial_Transform(u64* words, const u8* image, u8 wide) {
  const SmParams& params = *Sm_Params_Get();
  const ConstPlane8 source = WorkingPlane(image, wide == 1 ? params.extraWidth : 0);
  const ptrdiff_t pixels = Area(source.width, source.height);
  const PaddedImage padded(source, source.width,
                           std::max(params.censusWidth, params.censusHeight) / 2);
  std::vector<u8> centres(kColourPlanes * pixels);
  Img_BoxMean3Planes8u(centres.data(), image, source.width, source.height, params.censusSmoothWidth,
                       params.censusSmoothHeight);
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      const size_t pixel = Area(source.width, y) + x;
      // The centre comes from the smoothed planes, so even the middle neighbour, the pixel itself,
      // can set a bit.
      const auto code = CodeAround(padded.At(x, y), padded.stride(), {&centres[pixel], pixels});
      for (size_t word = 0; word < code.size(); ++word) words[word * pixels + pixel] = code[word];
    }
  }
}

u8 Sm_CensusSerial_Cost(const SerialCensusCode& left, const SerialCensusCode& right) {
  const ChannelWeights weights = ConfiguredWeights();
  int sum = 0;
  for (size_t word = 0; word < left.size(); ++word) {
    // The modulo gives a channel's brighter and darker words the same weight.
    sum += weights[word % kColourPlanes] * CountBits(left[word] ^ right[word]);
  }
  return sum >> kChannelWeightBits;
}

void Sm_BoxMean9x7(u8* means, const u8* padded, ptrdiff_t stride, int width, int height,
                   int windowWidth) {
  // The divisor stays 63 whatever the window's width: a flat area of 90 gives 90 with 9 columns,
  // but 49 * 90 / 63 = 70 with 7.
  constexpr int kRows = 7;
  constexpr int kArea = 9 * kRows;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int sum = 0;
      for (int dy = 0; dy < kRows; ++dy) {
        const u8* row = padded + (y + dy) * stride + x;
        sum += std::accumulate(row, row + windowWidth, u16{0});
      }
      *means++ = sum / kArea;
    }
  }
}

}  // namespace rq
