// The page's build of the instance data switch, run under node: the wasm linker must give a
// program's own section and the common one their bounds, so that two instances of a program
// keep their own program-wide variables and a restart starts again from the image, as in
// the native build. Prints one line per check; exits 1 when one fails.
#define Q472_PROGRAM_DATA q472_instance_pagecheck
#include "win16/kernel/task.h"
#include <win16/instance.h>

#include <cstdio>
#include <string>
#include <vector>

DECLARE_INSTANCE_DATA_SECTION;

extern "C" char __start_q472_instance[] __attribute__((weak));
extern "C" char __stop_q472_instance[] __attribute__((weak));

namespace {

INSTANCE_DATA int nOwn = 10;
INSTANCE_DATA char szOwnName[8] = "image";
// The common section, as s3/ and common/ code linked into a program has it.
[[gnu::section("q472_instance")]] int nShared = 20;

std::vector<std::string> g_seen;
int g_failures = 0;

void check(bool ok, std::string const& what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok)
        ++g_failures;
}

int check_main(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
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

win16::kernel::Module const CheckModule {
    .name = "PAGECHECK",
    .win_main = check_main,
    .instance_section = INSTANCE_DATA_SECTION,
};

std::string joined(std::vector<std::string> const& lines)
{
    std::string out;
    for (auto const& l : lines)
        out += (out.empty() ? "" : "; ") + l;
    return out;
}

// Runs the instances named to their ends, their turns interleaved.
void run_instances(std::vector<char const*> const& names)
{
    std::vector<win16::kernel::Task*> tasks;
    for (char const* n : names)
        tasks.push_back(win16::kernel::start_task(CheckModule, n, 0));
    for (int turn = 0; turn < 4; ++turn) {
        for (auto* t : tasks) {
            if (t && t->state != win16::kernel::TaskState::Ended)
                win16::kernel::resume(t, 0);
        }
    }
    win16::kernel::reap_tasks();
}

}

int main()
{
    check(CheckModule.instance_section.begin && CheckModule.instance_section.end > CheckModule.instance_section.begin,
        "the linker bounds the program's own section");
    check(+__start_q472_instance && +__stop_q472_instance > +__start_q472_instance, "the linker bounds the common section");

    // The runner's own values are the runner's to keep.
    nOwn = 1;
    nShared = 2;
    run_instances({ "A", "B" });
    std::vector<std::string> two { "A starts with 10 image 20", "B starts with 10 image 20", "A ends with 13 A 26",
        "B ends with 310 B 620" };
    check(g_seen == two, "two instances keep their own data: " + joined(g_seen));
    check(nOwn == 1 && nShared == 2 && std::string(szOwnName) == "image",
        "the runner's data comes back as the runner left it");

    g_seen.clear();
    run_instances({ "C" });
    std::vector<std::string> again { "C starts with 10 image 20", "C ends with 310 C 620" };
    check(g_seen == again, "a restart starts again from the image: " + joined(g_seen));
    return g_failures ? 1 : 0;
}
