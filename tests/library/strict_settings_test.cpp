/*
 * Checks that the StrictSettings readers return a value only when the stored entry is wholly of
 * the type asked for, and an empty optional otherwise. The first test writes an INI text through a
 * LibraryScene and runs five readers on each key, so a row of its table states what each reader
 * must answer for one entry. The second test stores typed values and reads them twice: from the
 * object they were set on, then from the file. Both rounds matter because QSettings keeps the
 * types of values in memory but gives plain INI entries back as strings or string lists.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QSettings>

#include "library/strict_settings.hpp"
#include "library_fixtures.hpp"

using namespace brindmoor;

namespace {

// Each key of this file is read by every reader.
const char* const iniText =
    "[General]\n"
    "yes=true\n"
    "no=false\n"
    "capital=True\n"
    "one=1\n"
    "int=42\n"
    "negative=-7\n"
    "spaced= 42\n"
    "trailing=42x\n"
    "plus=+5\n"
    "huge=99999999999\n"
    "half=0.5\n"
    "comma=\"0,5\"\n"
    "exponent=1e-3\n"
    "nan=nan\n"
    "infinite=inf\n"
    "word=8max-100bb\n"
    "quotedList=\"a, b\"\n"
    "list=a, b\n"
    "empty=\n"
    "bytes=@ByteArray(xy)\n";

// What the readers must answer for one key; nullopt means that reader must refuse the entry.
// Several fields can be set at once: 42 is a valid int, double, string and one-element list.
struct Expected {
    const char* key;
    std::optional<bool> boolean;
    std::optional<int> integer;
    std::optional<double> number;
    std::optional<std::string> text;
    std::optional<std::vector<std::string>> list;
};

TEST(StrictSettings, ReadsOnlyWhatIsWhollyOfItsType) {
    fixtures::LibraryScene scene;
    scene.writeSettingsFile(iniText);
    using L = std::vector<std::string>;
    // The close pairs mark the limits. 99999999999 is above the int maximum of 2147483647, so only
    // the double reader takes it as a number. An unquoted comma makes QSettings deliver a list, so
    // "list" has no string value while "quotedList" has one. "empty" is a present entry and gives
    // an empty string, unlike "missing".
    const std::vector<Expected> cases = {
        {"yes", true, std::nullopt, std::nullopt, "true", L{"true"}},
        {"no", false, std::nullopt, std::nullopt, "false", L{"false"}},
        {"capital", std::nullopt, std::nullopt, std::nullopt, "True", L{"True"}},
        {"one", std::nullopt, 1, 1.0, "1", L{"1"}},
        {"int", std::nullopt, 42, 42.0, "42", L{"42"}},
        {"negative", std::nullopt, -7, -7.0, "-7", L{"-7"}},
        {"spaced", std::nullopt, 42, 42.0, "42", L{"42"}},  // the INI form trims around the value
        {"trailing", std::nullopt, std::nullopt, std::nullopt, "42x", L{"42x"}},
        {"plus", std::nullopt, std::nullopt, std::nullopt, "+5", L{"+5"}},
        {"huge", std::nullopt, std::nullopt, 99999999999.0, "99999999999", L{"99999999999"}},
        {"half", std::nullopt, std::nullopt, 0.5, "0.5", L{"0.5"}},
        {"comma", std::nullopt, std::nullopt, std::nullopt, "0,5", L{"0,5"}},
        {"exponent", std::nullopt, std::nullopt, 0.001, "1e-3", L{"1e-3"}},
        {"nan", std::nullopt, std::nullopt, std::nullopt, "nan", L{"nan"}},
        {"infinite", std::nullopt, std::nullopt, std::nullopt, "inf", L{"inf"}},
        {"word", std::nullopt, std::nullopt, std::nullopt, "8max-100bb", L{"8max-100bb"}},
        {"quotedList", std::nullopt, std::nullopt, std::nullopt, "a, b", L{"a, b"}},
        {"list", std::nullopt, std::nullopt, std::nullopt, std::nullopt, L{"a", "b"}},
        {"empty", std::nullopt, std::nullopt, std::nullopt, "", L{""}},
        {"bytes", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"missing", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    const QSettings& s = scene.settings();
    for (const auto& c : cases) {
        EXPECT_EQ(StrictSettings::readBool(s, c.key), c.boolean) << c.key;
        EXPECT_EQ(StrictSettings::readInt(s, c.key), c.integer) << c.key;
        EXPECT_EQ(StrictSettings::readDouble(s, c.key), c.number) << c.key;
        EXPECT_EQ(StrictSettings::readString(s, c.key), c.text) << c.key;
        EXPECT_EQ(StrictSettings::readStringList(s, c.key), c.list) << c.key;
    }
}

TEST(StrictSettings, ReadsTypedValuesBeforeAndAfterTheFile) {
    fixtures::LibraryScene scene;
    QSettings& written = scene.settings();
    written.setValue("flag", true);
    written.setValue("count", 12);
    written.setValue("weight", 0.75);
    // The comma inside the second name must not split it when the list comes back from the file.
    written.setValue("names", QStringList{"Player 1", "Player, 2"});
    // A list of one is written without a comma and comes back as a plain string, so the list
    // reader has to accept both forms.
    written.setValue("single", QStringList{"only"});
    written.setValue("text", QString("Müller"));
    for (int pass = 0; pass < 2; ++pass) {
        QSettings& s = scene.settings();
        EXPECT_EQ(StrictSettings::readBool(s, "flag"), true) << pass;
        // QVariant would convert a bool to an int, so a reader that only tried the conversion
        // would return 1 here.
        EXPECT_EQ(StrictSettings::readInt(s, "flag"), std::nullopt) << pass;
        EXPECT_EQ(StrictSettings::readInt(s, "count"), 12) << pass;
        EXPECT_EQ(StrictSettings::readBool(s, "count"), std::nullopt) << pass;
        EXPECT_EQ(StrictSettings::readDouble(s, "weight"), 0.75) << pass;
        EXPECT_EQ(StrictSettings::readInt(s, "weight"), std::nullopt) << pass;
        EXPECT_EQ(StrictSettings::readStringList(s, "names"), (std::vector<std::string>{"Player 1", "Player, 2"}))
            << pass;
        EXPECT_EQ(StrictSettings::readStringList(s, "single"), std::vector<std::string>{"only"}) << pass;
        EXPECT_EQ(StrictSettings::readString(s, "text"), "Müller") << pass;
        // Second pass: the same values as a new settings object reads them from the file.
        s.sync();
        // The text is read completely before the call replaces the file with it. Without the
        // sync() before it, values still held in memory could be absent from that text.
        scene.writeSettingsFile(fixtures::readFile(s.fileName().toStdString()));
    }
}

}  // namespace
