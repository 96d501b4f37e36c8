// The application tests run with the identity the program gives itself at
// start-up: its application id (the settings folder) and its data folder.
#include <gtest/gtest.h>

#include "AppConfig.h"

namespace {

class AppIdentity : public ::testing::Environment {
public:
    void SetUp() override { AppConfig::introduceToPlatform(); }
};

::testing::Environment* const appIdentity = ::testing::AddGlobalTestEnvironment(new AppIdentity);

}  // namespace
