/*
 * Turns what QSettings holds under a key into a typed value, or into none when it does not fit.
 * Each reader looks at the type the variant was stored with before converting it, and otherwise
 * falls back to text, where numbers must parse from first character to last. A missing key gives
 * an invalid variant, which matches no type and so also reads as none.
 */
#include "library/strict_settings.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace brindmoor::StrictSettings {

namespace {

// The type is tested first because toString would also turn numbers and bools into text.
std::optional<QString> text(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return value.toString();
    return std::nullopt;
}

// The whole text as a number of type T, or none.
template <class T>
std::optional<T> parseWhole(const QString& text) {
    // from_chars ignores the locale and skips no blanks, so " 12" fails at its start, "12px" stops
    // short of last, and empty text is an error.
    const QByteArray bytes = text.toUtf8();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    T out{};
    const auto result = std::from_chars(first, last, out);
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return out;
}

bool isInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::optional<bool> readBool(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (const auto t = text(value)) {
        // Case counts, and an integer 1 or the text "1" gives none.
        if (*t == QLatin1String("true")) return true;
        if (*t == QLatin1String("false")) return false;
    }
    return std::nullopt;
}

std::optional<int> readInt(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    if (isInteger(value)) {
        // Unsigned values are compared unsigned: through toLongLong, 18446744073709551615 would
        // wrap to -1 and pass the range test below.
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong ||
            value.typeId() == QMetaType::UInt) {
            const qulonglong v = value.toULongLong();
            if (v > static_cast<qulonglong>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(v);
        }
        const qlonglong v = value.toLongLong();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    }
    if (const auto t = text(value)) return parseWhole<int>(*t);
    return std::nullopt;
}

std::optional<double> readDouble(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    std::optional<double> out;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) out = value.toDouble();
    else if (isInteger(value)) out = value.toDouble();
    else if (const auto t = text(value)) out = parseWhole<double>(*t);
    // from_chars also accepts "inf" and "nan", so this test covers parsed text as well as stored
    // doubles.
    if (out && !std::isfinite(*out)) return std::nullopt;
    return out;
}

std::optional<std::string> readString(const QSettings& settings, const QString& key) {
    if (const auto t = text(settings.value(key))) return t->toStdString();
    return std::nullopt;
}

std::optional<std::vector<std::string>> readStringList(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::QStringList) {
        std::vector<std::string> out;
        for (const QString& s : value.toStringList()) out.push_back(s.toStdString());
        return out;
    }
    // An empty text becomes a list holding one empty string, not an empty list.
    if (const auto t = text(value)) return std::vector<std::string>{t->toStdString()};
    return std::nullopt;
}

}  // namespace brindmoor::StrictSettings
