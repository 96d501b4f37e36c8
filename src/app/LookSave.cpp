#include "LookSave.h"

#include "AppSettingsKeys.h"

namespace look_save {

std::vector<Setting> allSettings(const Look& look) {
    using namespace settings_keys;
    return {{maskZoom, look.maskZoom},
            {logoSize, look.logoSize},
            {logoVerticalPosition, look.logoVerticalPosition},
            {logoVertical, look.logoVertical},
            {logoColor, look.logoColor}};
}

std::vector<Setting> changedSettings(const Look& shown, const Look& written) {
    std::vector<Setting> changed;
    const std::vector<Setting> before = allSettings(written);
    const std::vector<Setting> now = allSettings(shown);
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i].second != before[i].second) changed.push_back(now[i]);
    return changed;
}

std::vector<ExitSetting> exitSettings(const Look& shown, const Look& written) {
    std::vector<ExitSetting> settings;
    const std::vector<Setting> before = allSettings(written);
    const std::vector<Setting> now = allSettings(shown);
    for (size_t i = 0; i < now.size(); ++i)
        settings.push_back({now[i].first, now[i].second, now[i].second == before[i].second});
    return settings;
}

bool writeDue(bool changed, double sinceLastWrite) {
    return changed && (sinceLastWrite < 0 || sinceLastWrite >= kWriteSpacing);
}

}  // namespace look_save
