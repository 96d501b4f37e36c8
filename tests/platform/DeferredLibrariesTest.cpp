// Functions of a library loaded on first call: this test program reaches
// libavutil only through stubs generated from deferred-avutil.symbols, never
// linking it, so each test sees the library load at its first call and the
// arguments of every kind pass through the stub's first (resolving) call
// and its later (direct) calls unchanged.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DeferredLibraries.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/avstring.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/rational.h>
}

// The generated set behind the stubs.
extern "C" velmar_deferred::LibrarySet velmar_deferred_deferred_test_avutil_set;

namespace {

const std::string avutilName = "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR);

bool avutilLoaded() {
    void* handle = dlopen(avutilName.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// Loading fills every function's slot, so a function first called later
// never looks anything up (the lookup would wait for any library another
// thread is loading meanwhile).
TEST(DeferredLibraries, TheLibraryLoadsAtTheFirstCallAndFillsEverySlot) {
    EXPECT_FALSE(avutilLoaded());
    EXPECT_EQ(avutil_version(), unsigned(LIBAVUTIL_VERSION_INT));
    ASSERT_TRUE(avutilLoaded());
    void* handle = dlopen(avutilName.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    const velmar_deferred::LibrarySet& set = velmar_deferred_deferred_test_avutil_set;
    ASSERT_GT(set.symbolCount, 5u);
    for (std::size_t i = 0; i < set.symbolCount; ++i)
        EXPECT_EQ(set.slots[i], dlsym(handle, set.symbols[i])) << set.symbols[i];
    dlclose(handle);
    EXPECT_EQ(avutil_version(), unsigned(LIBAVUTIL_VERSION_INT));
}

// Each case runs twice: the first call goes through the resolver, which must
// keep every argument register; the second jumps straight to the function.
TEST(DeferredLibraries, ArgumentsOfEveryKindReachTheFunction) {
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call == 0 ? "first call" : "second call");
        // Integers in four registers.
        EXPECT_EQ(av_rescale_rnd(1000, 3, 7, AV_ROUND_UP), 429);
        EXPECT_EQ(av_gcd(1071, 462), 21);
        // A double in a vector register, a structure returned in registers.
        const AVRational half = av_d2q(0.5, 100);
        EXPECT_EQ(half.num, 1);
        EXPECT_EQ(half.den, 2);
        // A variadic call: doubles in vector registers, their count in %rax.
        char text[64] = "";
        av_strlcatf(text, sizeof text, "%d %.3f %s %.2f %.1f", 7, 2.5, "x", -1.25, 3.0);
        EXPECT_STREQ(text, "7 2.500 x -1.25 3.0");
        // Seven arguments, the last on the stack.
        uint8_t source[4 * 2] = {1, 2, 3, 4, 5, 6, 7, 8}, copy[4 * 2] = {};
        uint8_t* sourcePlanes[4] = {};
        uint8_t* copyPlanes[4] = {};
        int sourceLines[4] = {}, copyLines[4] = {};
        ASSERT_GE(av_image_fill_arrays(sourcePlanes, sourceLines, source, AV_PIX_FMT_GRAY8, 4, 2, 1), 0);
        ASSERT_GE(av_image_fill_arrays(copyPlanes, copyLines, copy, AV_PIX_FMT_GRAY8, 4, 2, 1), 0);
        av_image_copy(copyPlanes, copyLines, const_cast<const uint8_t**>(sourcePlanes), sourceLines,
                      AV_PIX_FMT_GRAY8, 4, 2);
        EXPECT_EQ(std::memcmp(copy, source, sizeof source), 0);
        void* block = av_malloc(64);
        EXPECT_NE(block, nullptr);
        av_free(block);
    }
}

// Calls the one function of a set made here, as a generated stub would.
void callThroughASet(const char* soname, const char* symbol) {
    const char* sonames[] = {soname};
    const char* symbols[] = {symbol};
    void* slots[] = {nullptr};
    velmar_deferred::LibrarySet set{"the missing set", sonames, 1, symbols, slots, 1, false};
    velmar_deferred::registerSet(set);
    velmar_deferred_resolve(&set, 0);
}

// A library that is not there, or a function it lacks, ends the program at
// the first call that needs it with a message naming what is missing and
// whose code the program cannot go on without.
TEST(DeferredLibrariesDeathTest, AMissingLibraryOrFunctionIsFatalWithItsName) {
    struct Case {
        const char* soname;
        const char* symbol;
        const char* expected;
    };
    const std::string avutil = avutilName;
    const Case cases[] = {
        {"libvelmar-not-installed.so.0", "av_gcd", "cannot load libvelmar-not-installed.so.0.*cannot go on without "
                                                   "the missing set"},
        {avutil.c_str(), "av_velmar_not_a_function", "missing function av_velmar_not_a_function.*cannot go on "
                                                     "without the missing set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        EXPECT_DEATH(callThroughASet(c.soname, c.symbol), c.expected);
    }
}

// Threads that make their first calls at the same moment all wait for the
// one load and all reach the function.
TEST(DeferredLibrariesThreads, FirstCallsFromManyThreadsAtOnceAllReachTheFunction) {
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<int64_t> results(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            results[i] = av_gcd(6 * (i + 1), 4 * (i + 1));
        });
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(results[i], 2 * (i + 1)) << "thread " << i;
}

}  // namespace
