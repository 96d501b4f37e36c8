#pragma once
// A restart of the application inside one test: the test ends its first
// application (exit saves the choices), then runs a later start in a fresh
// process of this test program, sharing the settings folder. The later start
// is written as a phase,
//
//   LATER_START(ChoicesComeBack) { startApp(); EXPECT_...; }
//
// a test body with the whole application fixture that exists only inside the
// child process (it is registered there alone, so test listings never show it),
// and runLaterStart("ChoicesComeBack") runs it and reports its failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AppFixture.h"

namespace core_test {

template <class Phase>
bool registerLaterStart(const char* name, const char* file, int line) {
    const char* wanted = std::getenv(kPhaseVariable);
    if (!wanted || std::string(wanted) != name) return false;
    ::testing::RegisterTest("LaterStart", name, nullptr, nullptr, file, line,
                            []() -> AppFixture* { return new Phase(); });
    return true;
}

// Runs the phase in a child process; the failures it printed on failure.
inline ::testing::AssertionResult runLaterStart(const std::string& name) {
    setenv(kPhaseVariable, name.c_str(), 1);
    std::string output;
    const int status = testing_support::runCommand(
        {"/proc/self/exe", "--gtest_filter=LaterStart." + name, "--gtest_brief=1"}, &output);
    unsetenv(kPhaseVariable);
    if (status == 0 && output.find("1 test") != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "later start " << name << " ended with status " << status << ":\n"
                                         << output;
}

}  // namespace core_test

#define LATER_START(Name)                                                                              \
    class LaterStart_##Name : public ::core_test::AppFixture {                                         \
    public:                                                                                            \
        void TestBody() override;                                                                      \
    };                                                                                                 \
    [[maybe_unused]] static const bool laterStartRegistered_##Name =                                   \
        ::core_test::registerLaterStart<LaterStart_##Name>(#Name, __FILE__, __LINE__);                 \
    void LaterStart_##Name::TestBody()
