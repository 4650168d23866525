// The whole show over and over, built as the program's entry builds it but in a tiny window so
// that many runs stay cheap; and one small, slow run, which the test command also runs under
// valgrind.
#include "platform/headless/control.h"
#include "tests/program/show_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using ShowRuns = ShowFolderTest;

// Set PELVARO_SOAK_SEED to replay the runs of a seed printed before.
unsigned soakSeed() {
    if (const char* given = std::getenv("PELVARO_SOAK_SEED"))
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
}

TEST_F(ShowRuns, FiftyShowsAtRandomFrameTimesGiveTheSameLabels) {
    const unsigned seed = soakSeed();
    std::printf("soak seed %u\n", seed);
    for (unsigned run = 0; run < 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + " of soak seed " + std::to_string(seed));
        const ShowRun show =
            playShow([] { return runHostAt(16, 12, true); }, irregular(seed + run));
        forgetShow();
        headless::reset();
        ASSERT_EQ(show.exitCode, 0);
        ASSERT_EQ(distinctLabels(show.labels), showLabels);
        ASSERT_GT(show.lastShowMs, 132000u);
        ASSERT_TRUE(show.errors.empty()) << show.errors;
    }
}

// What the host and the show keep for the run's life stays in place, as in the program.
TEST_F(ShowRuns, SmallSlowShowPlaysToItsEnd) {
    const ShowRun show = playShow([] { return runHostAt(64, 48, true); }, steady(2));
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_EQ(distinctLabels(show.labels), showLabels);
    EXPECT_GT(show.lastShowMs, 132000u);
}

} // namespace
