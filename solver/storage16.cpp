#include "solver/storage16.hpp"

#include <bit>
#include <cmath>
#include <limits>

namespace brindmoor::Storage16 {

namespace {

std::array<float, noiseSize> buildNoise() {
    std::uint64_t s[4] = {0x09F1FD9D03F0A9B4ULL, 0x553274161BBF8475ULL, 0x5D5BCA4696B343B3ULL,
                          0x70D29B6C7D22528DULL};
    std::array<float, noiseSize> table{};
    for (float& entry : table) {
        const std::uint64_t x = std::rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = std::rotl(s[3], 45);
        entry = static_cast<float>(static_cast<double>(x >> 11) * 0x1p-53 - 0.5) * 0.998f;
    }
    return table;
}

// Scales by k = 32766 / m; false when the block is to be stored as zeros.
bool scaleBlock(float* block, std::int64_t n, float& scale) {
    const float m = maxMagnitude(block, n);
    if (!std::isfinite(m) || m == 0) return false;
    const float k = 32766.0f / m;
    if (!std::isfinite(k)) return false;
    for (std::int64_t i = 0; i < n; ++i) block[i] *= k;
    scale = m / 32766.0f;
    return true;
}

// Rounds to the nearest integer (ties to even), saturating at the 16-bit range.
void round16(const float* in, std::int16_t* out, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        float x = std::nearbyint(in[i]);
        x = x < -32768.0f ? -32768.0f : x;
        x = x > 32767.0f ? 32767.0f : x;
        out[i] = static_cast<std::int16_t>(x);
    }
}

void zero(std::int16_t* out, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) out[i] = 0;
}

}  // namespace

const std::array<float, noiseSize>& noise() {
    static const std::array<float, noiseSize> table = buildNoise();
    return table;
}

float maxMagnitude(const float* x, std::int64_t n) {
    float m = 0;
    bool nan = false;
    for (std::int64_t i = 0; i < n; ++i) {
        const float a = std::fabs(x[i]);
        m = a > m ? a : m;
        nan |= x[i] != x[i];
    }
    return nan ? std::numeric_limits<float>::quiet_NaN() : m;
}

void decode(const std::int16_t* in, float scale, float* out, std::int64_t n) {
    if (scale == 0) {
        for (std::int64_t i = 0; i < n; ++i) out[i] = 0;
        return;
    }
    for (std::int64_t i = 0; i < n; ++i) out[i] = static_cast<float>(in[i]) * scale;
}

float encode(float* block, std::int16_t* out, std::int64_t n) {
    float scale = 0;
    if (!scaleBlock(block, n, scale)) {
        zero(out, n);
        return 0;
    }
    round16(block, out, n);
    return scale;
}

float encodeDithered(float* block, std::int16_t* out, std::int64_t n, std::int64_t blockIndex,
                     std::int64_t iteration) {
    float scale = 0;
    if (!scaleBlock(block, n, scale)) {
        zero(out, n);
        return 0;
    }
    const float* table = noise().data();
    std::uint64_t state = static_cast<std::uint64_t>(blockIndex) * 0x9E3779B97F4A7C15ULL ^
                          static_cast<std::uint64_t>(iteration) * 0xBF58476D1CE4E5B9ULL;
    for (std::int64_t start = 0; start < n; start += 4096) {
        state = state * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL;
        const float* dither = table + (state >> 40) % 28672;
        const std::int64_t end = n - start < 4096 ? n : start + 4096;
        for (std::int64_t i = start; i < end; ++i) block[i] += dither[i - start];
    }
    round16(block, out, n);
    return scale;
}

}  // namespace brindmoor::Storage16
