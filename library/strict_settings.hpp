#pragma once
// Strict reading of stored settings. A settings file in INI form gives back text for
// every type, and a hand-edited file can hold anything, so each reader accepts only a
// value of its own type or a text that is wholly such a value; anything else reads as
// absent and the caller keeps its default. Numbers are read without regard to the
// locale.

#include <optional>
#include <string>
#include <vector>

class QSettings;
class QString;

namespace brindmoor::StrictSettings {

// A bool, or the text "true" or "false" exactly.
std::optional<bool> readBool(const QSettings& settings, const QString& key);
// An integer in the range of int, or a text that is wholly such a decimal integer.
std::optional<int> readInt(const QSettings& settings, const QString& key);
// A finite number, or a text that is wholly a finite decimal number ("0.5", "1e-3").
std::optional<double> readDouble(const QSettings& settings, const QString& key);
// A text (UTF-8).
std::optional<std::string> readString(const QSettings& settings, const QString& key);
// A list of texts; a single text is a list of one (the INI form stores a list of
// one text as that text).
std::optional<std::vector<std::string>> readStringList(const QSettings& settings, const QString& key);

}  // namespace brindmoor::StrictSettings
