// A program whose instance data has a section of its own, as each of the utilities has: its
// instances keep their own copies of that section and of the common one, whichever way the
// turns go, and the runner's copies of both come back as the runner left them.
#define Q472_PROGRAM_DATA q472_instance_sectiontest
#include "win16/kernel/task.h"
#include <win16/instance.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

DECLARE_INSTANCE_DATA_SECTION;

namespace {

INSTANCE_DATA int nOwn = 10;
INSTANCE_DATA char szOwnName[8] = "image";
// The common section, as s3/ and common/ code linked into the program has it.
[[gnu::section("q472_instance")]] int nShared = 20;

std::vector<std::string> g_seen;

int sections_main(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
{
    std::string self = lpCmdLine;
    g_seen.push_back(self + " starts with " + std::to_string(nOwn) + " " + szOwnName + " " + std::to_string(nShared));
    szOwnName[0] = self[0];
    szOwnName[1] = 0;
    for (int i = 0; i < 3; ++i) {
        nOwn += self == "A" ? 1 : 100;
        nShared += self == "A" ? 2 : 200;
        win16::kernel::yield_to_runner();
    }
    g_seen.push_back(self + " ends with " + std::to_string(nOwn) + " " + szOwnName + " " + std::to_string(nShared));
    return 0;
}

win16::kernel::Module const SectionsModule {
    .name = "SECTIONS",
    .win_main = sections_main,
    .instance_section = INSTANCE_DATA_SECTION,
};

TEST(InstanceSections, InstancesOfAProgramWithItsOwnSectionKeepTheirDataAndTheRunnersStays)
{
    // The runner's own values, set before any instance runs, are the runner's to keep.
    nOwn = 1;
    nShared = 2;
    g_seen.clear();
    auto* a = win16::kernel::start_task(SectionsModule, "A", 0);
    auto* b = win16::kernel::start_task(SectionsModule, "B", 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Turns in and out of the runner's loop alike: A twice on end, then alternating.
    {
        win16::kernel::SchedulerScope scheduling;
        win16::kernel::resume(a, 0);
        win16::kernel::resume(a, 0);
        win16::kernel::resume(b, 0);
    }
    EXPECT_EQ(nOwn, 1);
    EXPECT_EQ(nShared, 2);
    EXPECT_STREQ(szOwnName, "image");
    // Host code reads an instance's data in place, then finds its own again.
    EXPECT_EQ(win16::kernel::call_in_instance(a->instance, [] { return nOwn * 1000 + nShared; }), 12 * 1000 + 24);
    EXPECT_EQ(nOwn, 1);
    for (int i = 0; i < 3; ++i) {
        win16::kernel::resume(b, 0);
        win16::kernel::resume(a, 0);
    }
    EXPECT_EQ(a->state, win16::kernel::TaskState::Ended);
    EXPECT_EQ(b->state, win16::kernel::TaskState::Ended);
    win16::kernel::reap_tasks();

    // Both start from the image, not from the runner's values or each other's.
    std::vector<std::string> expected { "A starts with 10 image 20", "B starts with 10 image 20",
        "A ends with 13 A 26", "B ends with 310 B 620" };
    EXPECT_EQ(g_seen, expected);
    EXPECT_EQ(nOwn, 1);
    EXPECT_EQ(nShared, 2);
    EXPECT_STREQ(szOwnName, "image");
}

}
