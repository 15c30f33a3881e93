#pragma once
// 16-bit storage of regrets and strategy sums: each block of entries keeps one
// single-precision scale, its largest magnitude mapping to +-32766. Strategy sums
// get a fixed dither before rounding, so that small additions are not always lost.

#include <array>
#include <cstdint>

namespace brindmoor::Storage16 {

inline constexpr int noiseSize = 32768;

// The dither table: 32,768 values in [-0.499, 0.499), built once from fixed words.
const std::array<float, noiseSize>& noise();

// The block's entries as floats; scale 0 gives zeros.
void decode(const std::int16_t* in, float scale, float* out, std::int64_t n);

// Encodes the block and returns the scale. A block whose largest magnitude is 0, not
// finite, or so small that the scaling overflows is stored as zeros with scale 0.
float encode(const float* block, std::int16_t* out, std::int64_t n);
// The same with the dither of the given block number and iteration added.
float encodeDithered(const float* block, std::int16_t* out, std::int64_t n, std::int64_t blockIndex,
                     std::int64_t iteration);
// The two encoders for a block whose largest magnitude (maxMagnitude) is known.
float encodeWithMax(const float* block, std::int16_t* out, std::int64_t n, float largest);
float encodeDitheredWithMax(const float* block, std::int16_t* out, std::int64_t n, float largest,
                            std::int64_t blockIndex, std::int64_t iteration);

// The largest magnitude; NaN when any entry is NaN.
float maxMagnitude(const float* x, std::int64_t n);
// The same kept as bits while a loop runs: fold each entry in with `magnitudeBits`,
// then read the result with `magnitudeOf`. On magnitudes the bit patterns order like
// the values, and every NaN pattern lies above infinity's, so the integer maximum
// finds the largest magnitude and keeps a NaN (which a floating-point maximum skips).
inline std::uint32_t magnitudeBits(float x) { return __builtin_bit_cast(std::uint32_t, x) & 0x7FFFFFFFu; }
float magnitudeOf(std::uint32_t largestBits);

}  // namespace brindmoor::Storage16
