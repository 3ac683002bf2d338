// The setup dialogs of the Chinese and Japanese editions through the tool, on machines of
// those editions, so that the log and the scripts' texts use the edition's code page.
#include "vqmode/tests/tool_machine.h"

namespace {

using vqtool::ToolMachine;

TEST_F(ToolMachine, ChineseEditionShowsChineseDialogPromptAndReportCaption)
{
    make("zh", "install_zh.q472");
    ASSERT_EQ(run_script("setup", "chinese_setup.q472"), 0) << m_out;
    // The caption is Chinese, the report itself English.
    EXPECT_NE(m_out.find("box: 顯示器資訊 | DPMS Supported:"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("box: Vistrel Q472 系統設定 | 安裝 Vistrel Q472 驅動程式失敗.\n"), std::string::npos) << m_out;
}

TEST_F(ToolMachine, JapaneseEditionPromptsForItsOwnFontsFromItsOwnDisks)
{
    make("ja", "install_ja.q472");
    ASSERT_EQ(run_script("setup", "japanese_setup.q472"), 0) << m_out;
    for (char const* name : { "GSYS20.FOD", "J22SYS.FON", "J22FIX.FON", "J22OEM.FON", "SMALLF.FON" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(in_system(name));
    }
    EXPECT_FALSE(in_system("8514SYS.FON"));
    std::string const system_ini = file("WINDOWS/SYSTEM.INI");
    EXPECT_NE(system_ini.find("\r\nfonts.fon=j22sys.fon\r\n"), std::string::npos) << system_ini;
    EXPECT_NE(file("WINDOWS/WIFEMAN.INI").find("FontDriver=GSYS20.FOD"), std::string::npos);
}

}
