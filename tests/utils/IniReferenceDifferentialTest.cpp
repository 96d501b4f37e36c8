// Settings references against the replacement they always had: every key in
// ascending order replaces each "$(" key ")" in a value, one key after the
// other. Kept here, short and plain, as the measure for the store's own way
// of finding references, on a few thousand small random files whose lines
// spell openings, brackets, key names and their prefixes, empty values and
// references formed out of other references.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "IniReferenceExpander.h"
#include "LogCapture.h"
#include "SettingsTestFiles.h"
#include "TestWindow.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "ofxIniSettings.h"

using testing_support::LogCapture;
using testing_support::TempDir;
using settings_test::writeFile;

namespace {

using Keys = std::map<std::string, std::string>;

std::string replacedKeyByKey(std::string value, const Keys& keys) {
    for (const auto& [key, text] : keys) ofStringReplace(value, "$(" + key + ")", text);
    return value;
}

// A file read line by line: comments, "[section]" headers, "key=value";
// values replaced key by key, or left as written.
Keys loadedKeyByKey(const std::string& file, bool replace = true) {
    Keys keys;
    std::string section;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find('\n', start);
        if (end == std::string::npos) end = file.size();
        const std::string line = file.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            section = line.size() >= 2 ? line.substr(1, line.size() - 2) : "";
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        keys[section.empty() ? key : section + "." + key] = replace ? replacedKeyByKey(value, keys) : value;
    }
    return keys;
}

// Random files of a few lines. Names share prefixes and hold brackets; values
// are made of openings, brackets, names and whole references. With
// withOpeningsInNames, a few names hold "$(" themselves; withSections, some
// lines open the section s (whose keys are read as "s." and the name) or end it.
std::string randomFile(std::mt19937& random, bool withOpeningsInNames, bool withSections) {
    std::vector<std::string> names = {"a", "b", "ab", "a)", "b)c", "", "z", "m_x", "m_"};
    if (withOpeningsInNames) names.insert(names.end(), {"a$(b", "$(", "x$(a)"});
    // Openings, brackets, names, and names with the opening or the bracket of
    // a reference, so that references form across the edges of values.
    std::vector<std::string> pieces = {"$(", "$(", ")", ")", "$", "$", "(", "x", "$(m_$("};
    for (const std::string& name : names)
        pieces.insert(pieces.end(), {name, "$(" + name + ")", "$(" + name, name + ")", "(" + name, "$$(" + name + ")"});
    if (withSections) pieces.insert(pieces.end(), {"$(s.a)", "s.", "$(s."});
    auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    std::string file;
    const int lines = std::uniform_int_distribution<int>(3, 12)(random);
    for (int line = 0; line < lines; ++line) {
        const int kind = std::uniform_int_distribution<int>(0, 19)(random);
        if (withSections && kind <= 1) {
            file += kind == 0 ? "[s]\n" : "[]\n";
            continue;
        }
        std::string value;
        const int parts = std::uniform_int_distribution<int>(0, 6)(random);
        for (int part = 0; part < parts; ++part) value += pick(pieces);
        file += pick(names) + "=" + value + "\n";
    }
    return file;
}

}  // namespace

// The lines of a file without comments or sections, as (key, value).
std::vector<std::pair<std::string, std::string>> keyLines(const std::string& file) {
    std::vector<std::pair<std::string, std::string>> lines;
    size_t start = 0;
    while (start < file.size()) {
        const size_t end = file.find('\n', start);
        const std::string line = file.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        if (!line.empty() && line[0] != '[' && eq != std::string::npos)
            lines.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return lines;
}

std::string listed(const Keys& keys) {
    std::string text;
    for (const auto& [key, value] : keys) text += "  " + key + "=" + value + "\n";
    return text;
}

// Four thousand files through the expander as the store drives it, line by
// line; a tenth of them with names that hold "$(".
TEST(IniReferenceExpander, ReplacesAsKeyByKeyOnRandomFiles) {
    std::mt19937 random(20261216);
    int wrong = 0, replacing = 0;
    for (int n = 0; n < 4000; ++n) {
        const std::string file = randomFile(random, n % 10 == 9, false);
        Keys keys;
        IniReferenceExpander expander(keys);
        for (const auto& [key, value] : keyLines(file)) {
            const IniReferenceExpander::Result result = expander.expand(value);
            EXPECT_EQ(result.outcome, IniReferenceExpander::Outcome::Expanded) << file;
            const auto stored = keys.insert_or_assign(key, result.text);
            if (stored.second) expander.keyAdded(*stored.first);
        }
        const Keys expected = loadedKeyByKey(file);
        if (expected != loadedKeyByKey(file, false)) ++replacing;
        if (keys != expected && wrong++ < 3)
            ADD_FAILURE() << "file:\n" << file << "expanded:\n" << listed(keys) << "replaced key by key:\n"
                          << listed(expected);
    }
    EXPECT_EQ(wrong, 0) << "of 4000 files";
    // Most files replace something, not only keep text as written.
    EXPECT_GT(replacing, 1000);
}

// Whole files, with sections, read by the store.
TEST(IniSettings, ReferencesReadAsTheKeyByKeyReplacementOnRandomFiles) {
    TempDir dir;
    std::mt19937 random(1216);
    int wrong = 0;
    for (int n = 0; n < 300; ++n) {
        const std::string file = randomFile(random, n % 10 == 9, true);
        writeFile(dir.file("s.txt"), file);
        LogCapture log;
        ofxIniSettings ini(dir.file("s.txt"));
        const Keys expected = loadedKeyByKey(file);
        if (ini.keys != expected && wrong++ < 3)
            ADD_FAILURE() << "file:\n" << file << "loaded:\n" << listed(ini.keys) << "replaced key by key:\n"
                          << listed(expected);
        EXPECT_EQ(log.messagesAtLeast(OF_LOG_WARNING), std::vector<std::string>{}) << file;
    }
    EXPECT_EQ(wrong, 0) << "of 300 files";
}
