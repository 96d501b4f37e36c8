/*
 * Turns the look's five choices into key and value pairs and decides which of them reach the
 * settings store, and when. asRead builds the baseline from the file's texts, so that a number
 * written another way is not taken for a change. writes compares the shown look with that
 * baseline, or with the look last written, key by key in allSettings order. writeDue spaces the
 * writes kWriteSpacing apart.
 */
#include "LookSave.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "AppSettingsKeys.h"

namespace look_save {

std::vector<Setting> allSettings(const Look& look) {
    using namespace settings_keys;
    // writes pairs two of these lists by index, so every Look must give the same keys in the same
    // order.
    return {{maskZoom, look.maskZoom},
            {logoSize, look.logoSize},
            {logoVerticalPosition, look.logoVerticalPosition},
            {logoVertical, look.logoVertical},
            {logoColor, look.logoColor}};
}

namespace {
// The number a whole text reads as, in the file's notation whatever the
// user's locale; false when it is no number or more than one.
bool readNumber(const std::string& text, double& value) {
    std::istringstream in(text);
    // The classic locale reads "0.5" as a half even where the user's locale writes a decimal
    // comma.
    in.imbue(std::locale::classic());
    in >> value;
    // Text left after the number, as in "1.5x" or "1 ", stops peek short of eof, so only text that
    // is wholly one number is read.
    return !text.empty() && !in.fail() && in.peek() == std::char_traits<char>::eof();
}

// Whether two texts of a number key read as one number.
bool sameNumber(const std::string& a, const std::string& b) {
    double x = 0, y = 0;
    // The tolerance grows with the value: for y = 1, "1.0" and "1" differ by 0 and match; for y =
    // 1000 the allowed difference is 0.001.
    return readNumber(a, x) && readNumber(b, y) && std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(y));
}
}  // namespace

Look asRead(const Look& inFile, const Look& shown) {
    const auto pick = [](const std::string& file, const std::string& now, bool number) {
        // For a file text "1.0" and a shown "1", the result is "1", so no change is seen. An
        // absent key ("") stays "", differs from the shown value and is written.
        return file == now || (number && sameNumber(file, now)) ? now : file;
    };
    return {pick(inFile.maskZoom, shown.maskZoom, true), pick(inFile.logoSize, shown.logoSize, true),
            pick(inFile.logoVerticalPosition, shown.logoVerticalPosition, true),
            pick(inFile.logoVertical, shown.logoVertical, false), pick(inFile.logoColor, shown.logoColor, false)};
}

namespace {
std::vector<Write> writes(const Look& shown, const Look& written, bool unchangedToo) {
    std::vector<Write> found;
    const std::vector<Setting> before = allSettings(written);
    const std::vector<Setting> now = allSettings(shown);
    for (size_t i = 0; i < now.size(); ++i) {
        const bool changed = now[i].second != before[i].second;
        // A key is marked only-if-missing when it is unchanged (the exit's case) or when its
        // baseline is empty, because the file held none.
        if (changed || unchangedToo) found.push_back({now[i].first, now[i].second, !changed || before[i].second.empty()});
    }
    return found;
}
}  // namespace

std::vector<Write> changedWrites(const Look& shown, const Look& written) { return writes(shown, written, false); }

std::vector<Write> exitWrites(const Look& shown, const Look& written) { return writes(shown, written, true); }

bool writeDue(bool changed, double sinceLastWrite) {
    // A negative time means nothing has been written yet, so the first change is written at once.
    // A change 0.4 s after the last write waits; one 1.0 s after is written.
    return changed && (sinceLastWrite < 0 || sinceLastWrite >= kWriteSpacing);
}

}  // namespace look_save
