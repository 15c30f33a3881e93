/*
 * Packs floats into 16-bit integers that share one scale per block, and unpacks them again. The
 * encoders find the block's largest magnitude, or take it from the caller, derive a multiplier
 * from it and round each product; the dithered ones first add an offset read from a shared noise
 * table. The returned scale must be kept with the block, since decoding multiplies by it.
 */
#include "solver/storage16.hpp"

#include "core/xoshiro256.hpp"

#include <bit>
#include <cmath>
#include <limits>

namespace brindmoor::Storage16 {

namespace {

std::array<float, noiseSize> buildNoise() {
    auto rng = Xoshiro256::fromState({0x09F1FD9D03F0A9B4ULL, 0x553274161BBF8475ULL, 0x5D5BCA4696B343B3ULL,
                                      0x70D29B6C7D22528DULL});
    std::array<float, noiseSize> table{};
    for (float& entry : table) {
        const std::uint64_t x = rng.next();
        // The top 53 bits give a value in [0, 1); centring and shrinking it keeps the dither under
        // half a step, so a scaled value that is already whole, zero included, still rounds to
        // itself.
        entry = static_cast<float>(static_cast<double>(x >> 11) * 0x1p-53 - 0.5) * 0.998f;
    }
    return table;
}

// k = 32766 / m and the scale m / 32766 of a block whose largest magnitude is m; false
// when it is to be stored as zeros.
bool blockScale(float m, float& k, float& scale) {
    if (!std::isfinite(m) || m == 0) return false;
    // With m = 3.2766, k is about 10000, so an entry of 2.0 is stored as 20000.
    k = 32766.0f / m;
    // A tiny m overflows the division to infinity, and a zero entry times infinity would be NaN.
    if (!std::isfinite(k)) return false;
    scale = m / 32766.0f;
    return true;
}

// Rounds to the nearest integer (ties to even), saturating at the 16-bit range.
inline std::int16_t round16(float x) {
    x = std::nearbyint(x);
    x = x < -32768.0f ? -32768.0f : x;
    x = x > 32767.0f ? 32767.0f : x;
    return static_cast<std::int16_t>(x);
}

void zero(std::int16_t* out, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) out[i] = 0;
}

}  // namespace

const std::array<float, noiseSize>& noise() {
    static const std::array<float, noiseSize> table = buildNoise();
    return table;
}

float magnitudeOf(std::uint32_t m) {
    if (m > 0x7F800000u) return std::numeric_limits<float>::quiet_NaN();
    return std::bit_cast<float>(m);
}

float maxMagnitude(const float* x, std::int64_t n) {
    std::uint32_t m = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::uint32_t bits = magnitudeBits(x[i]);
        m = bits > m ? bits : m;
    }
    return magnitudeOf(m);
}

void decode(const std::int16_t* in, float scale, float* out, std::int64_t n) {
    if (scale == 0) {
        for (std::int64_t i = 0; i < n; ++i) out[i] = 0;
        return;
    }
    for (std::int64_t i = 0; i < n; ++i) out[i] = static_cast<float>(in[i]) * scale;
}

float encode(const float* block, std::int16_t* out, std::int64_t n) {
    return encodeWithMax(block, out, n, maxMagnitude(block, n));
}

float encodeDithered(const float* block, std::int16_t* out, std::int64_t n, std::int64_t blockIndex,
                     std::int64_t iteration) {
    return encodeDitheredWithMax(block, out, n, maxMagnitude(block, n), blockIndex, iteration);
}

// A `largest` below the true maximum makes the biggest entries saturate in round16.
float encodeWithMax(const float* __restrict block, std::int16_t* __restrict out, std::int64_t n, float largest) {
    float k = 0, scale = 0;
    if (!blockScale(largest, k, scale)) {
        zero(out, n);
        return 0;
    }
    for (std::int64_t i = 0; i < n; ++i) out[i] = round16(block[i] * k);
    return scale;
}

float encodeDitheredWithMax(const float* __restrict block, std::int16_t* __restrict out, std::int64_t n,
                            float largest, std::int64_t blockIndex, std::int64_t iteration) {
    float k = 0, scale = 0;
    if (!blockScale(largest, k, scale)) {
        zero(out, n);
        return 0;
    }
    const float* table = noise().data();
    // The start state depends on the block number and iteration alone, so the same pair repeats
    // the same dither.
    std::uint64_t state = static_cast<std::uint64_t>(blockIndex) * 0x9E3779B97F4A7C15ULL ^
                          static_cast<std::uint64_t>(iteration) * 0xBF58476D1CE4E5B9ULL;
    for (std::int64_t start = 0; start < n; start += 4096) {
        state = state * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL;
        // The offset stays below 28672, so a run of 4096 entries ends inside the table of 32768.
        const float* __restrict dither = table + (state >> 40) % 28672;
        const std::int64_t count = n - start < 4096 ? n - start : 4096;
        const float* __restrict x = block + start;
        std::int16_t* __restrict o = out + start;
        // A scaled 0.3 alone rounds to 0; with a dither of 0.25 it becomes 0.55 and is stored as
        // 1.
        for (std::int64_t i = 0; i < count; ++i) o[i] = round16(x[i] * k + dither[i]);
    }
    return scale;
}

}  // namespace brindmoor::Storage16
