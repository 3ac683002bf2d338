// The starts of the utility through the tool: the edition code read from SYSTEM.INI, the
// adapter check, the silent start and the end of a run whose restart is declined, in
// English and in Chinese (the --log box lines are UTF-8 from the session's Big5).
#include "start_tool_fixture.h"

namespace {

using vqtest::count_of;
using vqtest::StartToolMachine;

// Starts the utility under altered conditions and judges each start by its logged boxes and tasks
// and by whether SYSTEM.INI changed. A test installs an edition, edits one line of SYSTEM.INI or
// machine.ini with set_line(), runs a script and searches m_out. Tests that edit machine.ini keep
// its original text and put it back after each row, so that one condition differs at a time.
char const* const SystemIni = "C/WINDOWS/SYSTEM.INI";

class StartChecks : public StartToolMachine { };

TEST_F(StartChecks, EditionCodeOutsideTheTableSelectsEnglish)
{
    make_installed("zh");
    // Confirms that the Chinese code was there before it is replaced, so English text afterwards
    // can only come from the changed code.
    ASSERT_NE(file(SystemIni).find("WindowsType=2\r\n"), std::string::npos);
    // One code above the table and one below it, so both ends of the range check are tried.
    for (char const* code : { "7", "-1" }) {
        SCOPED_TRACE(code);
        set_line(SystemIni, "WindowsType", code);
        // The English template's OK button and the English box; the script fails otherwise.
        ASSERT_EQ(setup("restart_no.q472"), 0) << m_out;
        EXPECT_NE(m_out.find("box: Vistrel Q472 Setup | Restart Windows now?\n"), std::string::npos) << m_out;
        EXPECT_EQ(m_out.find("系統設定"), std::string::npos) << m_out;
    }
}

TEST_F(StartChecks, DecliningTheRestartEndsTheRunWithTheModeWritten)
{
    make_installed();
    std::string system_before = file(SystemIni);
    ASSERT_EQ(setup("restart_no.q472"), 0) << m_out;
    // One session start is the original one; a restart would have logged a second.
    EXPECT_EQ(count_of(m_out, "session: start"), 1u) << m_out;
    EXPECT_NE(m_out.find("task: end VQ472A 0\n"), std::string::npos) << m_out;
    std::string system_after = file(SystemIni);
    EXPECT_NE(system_after, system_before);
    // The mode is on disk although the restart was declined, so it waits for the next Windows
    // start.
    EXPECT_NE(system_after.find("ResolutionID=102\r\n"), std::string::npos) << system_after;
    EXPECT_NE(file("C/WINDOWS/WIN.INI").find("load=C:\\WINDOWS\\SYSTEM\\VQ472A.EXE\r\n"), std::string::npos);
}

struct MissingAdapter {
    char const* section;
    char const* key;
    char const* value;
};

// Each row alone must be enough for a refusal: the BIOS signature is absent, or one of the two
// chip id registers holds another value.
MissingAdapter const NoAdapter[] = {
    { "bios", "signature_offset", "none" },
    { "machine", "chip_cr30", "90" },
    { "machine", "chip_cr2e", "11" },
};

TEST_F(StartChecks, CardWithoutSignatureOrOtherChipIsRefusedInTheEditionsLanguage)
{
    struct Language {
        char const* edition;
        char const* script;
        char const* box;
    };
    Language const languages[] = {
        { "us", "invalid_card.q472", "box: Vistrel Q472 Setup | Invalid display card!\n" },
        { "zh", "invalid_card_zh.q472", "box: Vistrel Q472 系統設定 | 找不到 Vistrel Q472 顯示卡!\n" },
    };
    for (auto const& language : languages) {
        SCOPED_TRACE(language.edition);
        make_installed(language.edition);
        std::string machine_ini = file("machine.ini");
        // Taken after INSTALL and before the first refused start, so the comparison below covers
        // what the utility itself might write.
        std::string system_before = file(SystemIni);
        for (auto const& row : NoAdapter) {
            SCOPED_TRACE(std::string(row.key) + "=" + row.value);
            // Overwrites the one value in place; the other two conditions still describe a valid
            // card.
            set_line("machine.ini", row.key, row.value);
            ASSERT_EQ(setup(language.script), 0) << m_out;
            EXPECT_NE(m_out.find(language.box), std::string::npos) << m_out;
            // One box and no dialog: the task ends right after it, with nothing written.
            EXPECT_EQ(count_of(m_out, "box: "), 1u) << m_out;
            EXPECT_NE(m_out.find("task: end VQ472A 0\n"), std::string::npos) << m_out;
            EXPECT_EQ(file(SystemIni), system_before);
            // Without this the next row would run with two faults and no longer show that its own
            // is sufficient.
            put("machine.ini", machine_ini);
        }
        // The next edition is created in the same directory, so the old machine is cleared away
        // first.
        std::filesystem::remove_all(m_machine);
    }
}

TEST_F(StartChecks, SilentStartShowsNothingWithOrWithoutTheAdapter)
{
    make_installed();
    std::string machine_ini = file("machine.ini");
    // The first row leaves the adapter in place, and the other two take away the signature or
    // change the chip. All three must look the same from outside.
    MissingAdapter const rows[] = { { "machine", "memory", "2" }, NoAdapter[0], NoAdapter[1] };
    for (auto const& row : rows) {
        SCOPED_TRACE(std::string(row.key) + "=" + row.value);
        set_line("machine.ini", row.key, row.value);
        // The program is started without an argument, as the load= entry does it, and has to end
        // by itself because no script is there to answer a box.
        ASSERT_EQ(tool("win --headless --log C:\\\\WINDOWS\\\\SYSTEM\\\\VQ472A.EXE"), 0) << m_out;
        EXPECT_NE(m_out.find("task: start VQ472A\n"), std::string::npos) << m_out;
        EXPECT_NE(m_out.find("task: end VQ472A 0\n"), std::string::npos) << m_out;
        EXPECT_EQ(m_out.find("box: "), std::string::npos) << m_out;
        put("machine.ini", machine_ini);
    }
}

TEST_F(StartChecks, ChineseSetupRunShowsBig5Boxes)
{
    make_installed("zh");
    ASSERT_EQ(setup("restart_no_zh.q472"), 0) << m_out;
    EXPECT_NE(m_out.find("box: Vistrel Q472 系統設定 | 重新啟動 Windows 系統 ?\n"), std::string::npos)
        << m_out;
    EXPECT_EQ(count_of(m_out, "session: start"), 1u) << m_out;
    // A second run on the same machine, cancelled this time, brings up the failure box in Chinese.
    ASSERT_EQ(setup("cancel_prompt_zh.q472"), 0) << m_out;
    EXPECT_NE(m_out.find("box: Vistrel Q472 系統設定 | 安裝 Vistrel Q472 驅動程式失敗.\n"), std::string::npos)
        << m_out;
}

}
