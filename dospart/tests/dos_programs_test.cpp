// The DOS parts of VQ472A.EXE and INSTALL.EXE run on a machine: what they print, what
// they return and what they leave in CR52/CR41.
#include "dospart/dos_programs.h"
#include "pc/machine.h"
#include "pc/portio.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the two DOS entry points on a simulated machine and compares exit code, printed text and
// register contents. A test powers a machine on and opens a MachineScope before touching a port,
// because inp and outp name no machine themselves. run() then builds the command line and gathers
// what the program prints through collect, while poke_cr and peek_cr set and read the registers
// around that call.
void collect(LPVOID context, LPCSTR text) { static_cast<std::string*>(context)->append(text); }

// Unlocks through CR38 and CR39 first, since a locked chip answers 0xFF for CR52, then locks again
// in reverse order. The index register is left at 0x38, so a test that cares about the index must
// set it afterwards.
unsigned peek_cr(unsigned index)
{
    outp(0x3D4, 0x38);
    outp(0x3D5, 0x48);
    outp(0x3D4, 0x39);
    outp(0x3D5, 0xA5);
    outp(0x3D4, index);
    unsigned v = inp(0x3D5);
    outp(0x3D4, 0x39);
    outp(0x3D5, 0x00);
    outp(0x3D4, 0x38);
    outp(0x3D5, 0x00);
    return v;
}

// Locks the chip again after the write, so the program under test has to do its own unlocking.
void poke_cr(unsigned index, unsigned value)
{
    outp(0x3D4, 0x38);
    outp(0x3D5, 0x48);
    outp(0x3D4, 0x39);
    outp(0x3D5, 0xA5);
    outp(0x3D4, index);
    outp(0x3D5, value);
    outp(0x3D4, 0x39);
    outp(0x3D5, 0x00);
    outp(0x3D4, 0x38);
    outp(0x3D5, 0x00);
}

struct DosRun {
    int code;
    std::string output;
};

// The program name is added here, so args { "16", "2" } arrive as argc 3.
DosRun run(int (*program)(int, char**, DOSOUTPUT const*), std::initializer_list<char const*> args)
{
    std::vector<std::string> words { "A:\\VQ472A.EXE" };
    for (char const* a : args)
        words.push_back(a);
    // Pointers are taken once words is full; a later push_back could move the strings and leave
    // argv dangling.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    // The closing null follows C's argv convention and is not counted, as argc comes from words.
    argv.push_back(nullptr);
    DosRun r;
    DOSOUTPUT out { collect, &r.output };
    r.code = program(static_cast<int>(words.size()), argv.data(), &out);
    return r;
}

struct Vq472aCase {
    char const* name;
    std::initializer_list<char const*> args;
    int code;
    char const* output;
    unsigned cr52, cr41;
};

TEST(Vq472aDos, WritesTheTwoRegistersFromItsCommandLine)
{
    const char* needs = "This program requires Microsoft Windows.\n";
    // Values wrap in 16 bits and then keep their low byte: 300 is 0x12C, which leaves 0x2C, or 44,
    // and 4294967297 leaves 1. Rows with a wrong argument count expect the seeded 0x77 and 0x66
    // back.
    const Vq472aCase cases[] = {
        { "two numbers", { "16", "2" }, 0, "", 16, 2 },
        { "not a number", { "abc", "3" }, 0, "", 0, 3 },
        { "above a byte", { "300", "1" }, 0, "", 44, 1 },
        { "negative and 256", { "-1", "256" }, 0, "", 0xFF, 0 },
        { "trailing text", { "12abc", "+7" }, 0, "", 12, 7 },
        { "long number", { "65536", "4294967297" }, 0, "", 0, 1 },
        { "no arguments", {}, 1, needs, 0x77, 0x66 },
        { "one argument", { "5" }, 1, needs, 0x77, 0x66 },
        { "three arguments", { "5", "6", "7" }, 1, needs, 0x77, 0x66 },
    };
    pc::Machine machine(pc::Profile {}, {});
    machine.power_on();
    pc::MachineScope scope(machine);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The machine is shared by all rows, so both registers are seeded again; no writing row
        // expects its seed, which makes a skipped write show.
        poke_cr(0x52, 0x77);
        poke_cr(0x41, 0x66);
        DosRun r = run(Vq472aDosMain, c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(peek_cr(0x52), c.cr52);
        EXPECT_EQ(peek_cr(0x41), c.cr41);
    }
}

TEST(Vq472aDos, LeavesTheChipLockedAndTheIndexAsFound)
{
    pc::Machine machine(pc::Profile {}, {});
    machine.power_on();
    pc::MachineScope scope(machine);
    outp(0x3D4, 0x11);
    ASSERT_EQ(run(Vq472aDosMain, { "32", "4" }).code, 0);
    EXPECT_EQ(inp(0x3D4), 0x11u);
    outp(0x3D4, 0x38);
    EXPECT_EQ(inp(0x3D5), 0x00u);
    outp(0x3D4, 0x52);
    EXPECT_EQ(inp(0x3D5), 0xFFu) << "CR52 answers while the chip is locked";
    // Unlocking reveals the 32, so the 0xFF above came from the lock and not from a lost write.
    EXPECT_EQ(peek_cr(0x52), 32u);
}

struct CardCase {
    char const* name;
    pc::Profile profile;
};

// p is reset between entries, so each card differs from the accepted default profile in a single
// field and must be refused for that alone.
std::vector<CardCase> other_cards()
{
    std::vector<CardCase> cards;
    pc::Profile p;
    p.chip_cr2e = 0x11;
    cards.push_back({ "Trio64", p });
    p = {};
    p.chip_cr30 = 0xD1;
    cards.push_back({ "Vision964", p });
    p = {};
    p.bios_signature = "VSTl";
    cards.push_back({ "other signature", p });
    p = {};
    p.bios_signature_offset = std::nullopt;
    cards.push_back({ "no signature", p });
    return cards;
}

TEST(Vq472aDos, OtherAdaptersGetTheCardMessageWhateverTheArguments)
{
    for (auto const& card : other_cards()) {
        SCOPED_TRACE(card.name);
        pc::Machine machine(card.profile, {});
        machine.power_on();
        pc::MachineScope scope(machine);
        // Seeded once for both argument lists, since a refused run must leave CR52 alone.
        poke_cr(0x52, 0x77);
        for (auto args : { std::initializer_list<char const*> {}, { "16", "2" } }) {
            DosRun r = run(Vq472aDosMain, args);
            EXPECT_EQ(r.code, DOS_EXIT_INVALID_CARD);
            EXPECT_EQ(r.output, "Invalid display card.\n");
            EXPECT_EQ(peek_cr(0x52), 0x77u);
        }
    }
}

TEST(InstallDos, SaysWindowsIsNeededOrThatTheCardIsWrong)
{
    {
        pc::Machine machine(pc::Profile {}, {});
        machine.power_on();
        pc::MachineScope scope(machine);
        // Arguments that VQ472A would accept make no difference here.
        DosRun r = run(InstallDosMain, { "16", "2" });
        EXPECT_EQ(r.code, DOS_EXIT_NEEDS_WINDOWS);
        EXPECT_EQ(r.output, "This program requires Microsoft Windows.\n");
    }
    for (auto const& card : other_cards()) {
        SCOPED_TRACE(card.name);
        pc::Machine machine(card.profile, {});
        machine.power_on();
        pc::MachineScope scope(machine);
        DosRun r = run(InstallDosMain, {});
        EXPECT_EQ(r.code, DOS_EXIT_INVALID_CARD);
        EXPECT_EQ(r.output, "Invalid display card.\n");
    }
}

}
