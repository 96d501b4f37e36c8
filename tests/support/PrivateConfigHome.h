#pragma once
// Points XDG_CONFIG_HOME at a folder of the test's own for as long as it
// lives, with an empty settings cache, so a test's settings never reach
// another test's store; afterwards the old folder is back and reloaded.
#include <cstdlib>
#include <string>

#include "AppSettings.h"
#include "TestWindow.h"
#include "VelmarLogoRendererUi.h"

class PrivateConfigHome {
public:
    PrivateConfigHome() {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadHome = old != nullptr;
        if (old) oldHome = old;
        setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
        settingsCache.clear();
    }
    ~PrivateConfigHome() {
        settingsCache.clear();
        if (hadHome) {
            setenv("XDG_CONFIG_HOME", oldHome.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        initAppSettings();
    }
    PrivateConfigHome(const PrivateConfigHome&) = delete;
    PrivateConfigHome& operator=(const PrivateConfigHome&) = delete;

private:
    testing_support::TempDir folder;
    std::string oldHome;
    bool hadHome = false;
};
