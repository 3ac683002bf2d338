// The mode dialog through the tool: its state after each kind of click, the frequency lists,
// and the DDC button that exists only where the adapter's DDC lines work.
#include "vqmode/tests/tool_machine.h"

namespace {

using vqtool::ToolMachine;

class DialogRun : public ToolMachine {
protected:
    void SetUp() override { make("us", "install.q472"); }
};

TEST_F(DialogRun, ScriptedClicksLeaveTheStatesTheRulesGive)
{
    for (char const* name : { "click_states.q472", "frequency_lists.q472" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run_script("setup", name), 0) << m_out;
        EXPECT_NE(m_out.find("task: end VQ472A"), std::string::npos) << m_out;
    }
}

TEST_F(DialogRun, DdcButtonExistsOnlyWhenTheLinesWork)
{
    struct Case {
        char const* key;
        char const* value;
        int status;
        char const* says;
    } const cases[] = {
        // A monitor without an EDID still lets the lines work: the button is there.
        { "edid", "none", 0, "box: Monitor Information | This monitor does not support DDC.\n" },
        { "fault", "scl-stuck-high", 1, "click 132: no 132 in" },
    };
    std::string const ini = vqtool::read_text(machine() / "machine.ini");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        std::ofstream(machine() / "machine.ini", std::ios::binary) << ini;
        set_machine_key("monitor", c.key, c.value);
        EXPECT_EQ(run_inline("setup", "expect-text 213 &OK\nclick 132\nanswer ok\nclick 214\nwait idle\n"), c.status)
            << m_out;
        EXPECT_NE(m_out.find(c.says), std::string::npos) << m_out;
    }
}

}
