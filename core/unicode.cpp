/*
 * Converts between UTF-8 bytes and code points, and trims text without re-encoding it. Decoding,
 * validating and trimming all walk the text through next(), which advances the index on success
 * and failure alike, so their loops end on any input. They differ in how they treat a bad byte:
 * decode() substitutes for it, decodeStrict() and isValid() stop at it, and trimming keeps it.
 */
#include "core/unicode.hpp"

namespace brindmoor::Unicode {

// Needs i < text.size(), since the first byte is read unchecked; on failure `out` is left unset.
bool next(std::string_view text, size_t& i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) { out = b0; ++i; return true; }
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else { ++i; return false; }
    if (i + len > text.size()) { ++i; return false; }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        // Only the lead byte is skipped, so the bytes after it are tried afresh: E2 82 41 fails at
        // E2, fails at 82, then gives 'A'.
        if ((b & 0xC0) != 0x80) { ++i; return false; }
        cp = (cp << 6) | (b & 0x3F);
    }
    // `min` rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return false; }
    i += len;
    out = cp;
    return true;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    // Each code point uses at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c;
        out.push_back(next(text, i, c) ? c : U'\uFFFD');
    }
    return out;
}

bool decodeStrict(std::string_view text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c;
        // On failure `out` keeps what was decoded before the bad byte.
        if (!next(text, i, c)) return false;
        out.push_back(c);
    }
    return true;
}

bool isValid(std::string_view text) {
    size_t i = 0;
    char32_t c;
    while (i < text.size())
        if (!next(text, i, c)) return false;
    return true;
}

std::string encode(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For example, 0x20AC becomes E2 82 AC.
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out += encode(c);
    return out;
}

namespace {

// Works on byte offsets so that anything between the ends is kept byte for byte; a
// byte that starts no valid sequence is never trimmed.
template <typename Trimmed>
std::string trimWhere(std::string_view text, Trimmed trimmed) {
    // These starting values mean nothing kept yet, so empty or wholly trimmed text gives an empty
    // string. For " a b ", begin becomes 1 and end 4, keeping the inner space.
    size_t begin = text.size(), end = 0, i = 0;
    while (i < text.size()) {
        const size_t at = i;
        char32_t c;
        const bool valid = next(text, i, c);
        if (!valid || !trimmed(c)) {
            if (begin == text.size()) begin = at;
            end = i;
        }
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

}  // namespace

std::string trim(std::string_view text) { return trimWhere(text, isWhitespace); }

std::string trimBlanks(std::string_view text) { return trimWhere(text, isBlank); }

}  // namespace brindmoor::Unicode
