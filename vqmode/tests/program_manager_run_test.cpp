// A whole setup run started from the Program Manager item INSTALL made, judged by the
// files it leaves and by the chip's registers after the restart.
#include "vqmode/tests/tool_machine.h"

namespace {

using vqtool::ToolMachine;

// Drives one scripted setup from the Program Manager item to the restarted Windows session, then
// compares the results of the same choices in several places. The fixture installs the US edition
// first, so the AUTOEXEC.BAT read at the start of the test is the one setup must back up. The log
// is checked in time order, then the INI files, AUTOEXEC and fonts, and last the chip registers.
class ProgramManagerRun : public ToolMachine {
protected:
    void SetUp() override { make("us", "install.q472"); }
};

TEST_F(ProgramManagerRun, ItemRunsTheSetupIntoTheChosenModeAndLeavesItConfigured)
{
    std::string const autoexec_before = file("AUTOEXEC.BAT");
    ASSERT_EQ(run_script("boot", "from_program_manager.q472"), 0) << m_out;
    EXPECT_NE(m_out.find("task: start VQ472A SETUP\n"), std::string::npos) << m_out;
    // The offset of the restart is kept so that the search below starts there and cannot match the
    // item's own earlier start.
    size_t restart = m_out.find("session: start 800x600 64K 75 Hz\n");
    ASSERT_NE(restart, std::string::npos) << m_out;
    // The new session's load= start is the silent one, without a command line.
    EXPECT_NE(m_out.find("task: start VQ472A\n", restart), std::string::npos) << m_out;

    std::string const system_ini = file("WINDOWS/SYSTEM.INI");
    // Line ends on both sides make each match a whole line: CR41=1 would otherwise also be found
    // in CR41=16.
    for (char const* line : { "display.drv=norr.drv", "386grabber=s3vga.3gr", "display=vdds3new.386",
             "fonts.fon=8514sys.fon", "display.drv=Vistrel Q472. V1.45 800x600 64K col.", "ResolutionID=102",
             "ColorsID=114", "FontID=122", "resolution=800x600", "color-format=16", "fontsize=large", "CR52=128",
             "CR41=1" }) {
        SCOPED_TRACE(line);
        EXPECT_NE(system_ini.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << system_ini;
    }
    std::string const win_ini = file("WINDOWS/WIN.INI");
    EXPECT_NE(win_ini.find("\r\nload=C:\\WINDOWS\\SYSTEM\\VQ472A.EXE\r\n"), std::string::npos) << win_ini;
    EXPECT_NE(win_ini.find("\r\nSmall Fonts (8514/a res)=SMALLF.FON\r\n"), std::string::npos) << win_ini;
    EXPECT_NE(win_ini.find("\r\nSmall Fonts (VGA res)=\r\n"), std::string::npos) << win_ini;
    // A 16-bit colour mode empties Program Manager's own display driver entry.
    std::string const progman_ini = file("WINDOWS/PROGMAN.INI");
    EXPECT_NE(progman_ini.find("[Settings]\r\n"), std::string::npos) << progman_ini;
    EXPECT_NE(progman_ini.find("\r\ndisplay.drv=\r\n"), std::string::npos) << progman_ini;
    EXPECT_EQ(progman_ini.find("display.drv=vga.drv"), std::string::npos) << progman_ini;

    EXPECT_EQ(file("AUTOEXEC.BAK"), autoexec_before);
    // The arguments are CR52 then CR41 in decimal, the same 128 and 1 as in SYSTEM.INI.
    EXPECT_NE(file("AUTOEXEC.BAT").find("C:\\WINDOWS\\SYSTEM\\VQ472A.EXE 128 1\r\n"), std::string::npos);
    for (char const* name : { "8514SYS.FON", "8514FIX.FON", "8514OEM.FON", "SMALLF.FON", "SYMBOLF.FON",
             "SERIFF.FON", "COURF.FON", "SSERIFF.FON" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(in_system(name));
    }

    ASSERT_EQ(tool("regs"), 0) << m_out;
    // The register dump is hexadecimal, so the stored 128 must show as 80 and the stored 1 as 01.
    for (char const* line : { "CR41 01\n", "CR52 80\n", "800x600 64K 75 Hz\n", "800x600 256 75 Hz\n" }) {
        SCOPED_TRACE(line);
        EXPECT_NE(m_out.find(line), std::string::npos) << m_out;
    }
}

}
