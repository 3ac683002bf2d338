// The selection rules on a window holding the mode dialog's buttons (no 106, no 145): which
// controls take input, which are checked, and which choice each rule forces.
#include "vqmode/vqmode.h"
#include "win16/user/controls/control.h"
#include "win16/user/tests/session_fixture.h"

#include <functional>
#include <string>

namespace {

using namespace vqmode;

// Runs the dialog rules inside a real window task and reads their effect from ModeState and from
// the buttons. A test passes its checks as a function to run(), which stores it here, starts a
// task on rules_main and lets it settle; rules_main builds the window and calls the function back
// with its handle. Inside, mode() sets the global ModeState, one rule is applied, and the state,
// checks and enabled ids are compared. Every run() builds a new window, so no control state
// carries over between table rows.
std::function<void(HWND)> g_body;
// Set after the body returns; without it a task that failed to start would let a test pass with no
// check made.
bool g_body_ran;

// Entry point of the test task. It builds the controls on a plain popup window, hands that window
// to g_body and destroys it, with no message loop of its own.
int rules_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "RulesDlg", DefWindowProc);
    HWND hDlg = CreateWindow("RulesDlg", "", WS_POPUP, 0, 0, 200, 200, 0, 0, hInstance, nullptr);
    // 106 and 145 are left out on purpose, so the rules also meet ids for which GetDlgItem returns
    // 0.
    const int radios[] = { 101, 102, 103, 104, 105, 111, 112, 113, 114, 115, 121, 122, 141, 142, 143, 144 };
    for (int id : radios) {
        // For a child window the menu argument carries the control id, which is how GetDlgItem
        // finds the button later.
        CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 0, 0, 10, 10, hDlg,
            static_cast<HMENU>(id), hInstance, nullptr);
    }
    CreateWindow("BUTTON", "Turbo", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 10, 10, hDlg,
        static_cast<HMENU>(131), hInstance, nullptr);
    CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0, 40, 40,
        hDlg, static_cast<HMENU>(130), hInstance, nullptr);
    g_body(hDlg);
    g_body_ran = true;
    DestroyWindow(hDlg);
    return 0;
}

// The ids of RANGE whose controls take input, as "111 112".
std::string enabled(HWND hDlg, int first, int last)
{
    std::string out;
    for (int id = first; id <= last; ++id) {
        // An id without a control is skipped, so a range such as 141 to 145 can be asked for
        // although 145 does not exist.
        HWND h = GetDlgItem(hDlg, id);
        // The style bit of the control itself is read, so the answer does not depend on whether
        // the parent window is shown or enabled.
        if (h && !(GetWindowLong(h, GWL_STYLE) & WS_DISABLED))
            out += (out.empty() ? "" : " ") + std::to_string(id);
    }
    return out;
}

// The body runs within run_until_settled, before this function returns, which is why the tests may
// capture their loop variables by reference.
void run(std::function<void(HWND)> body)
{
    // The BUTTON and COMBOBOX classes have to exist before rules_main creates its controls.
    win16::user::register_system_controls();
    g_body = std::move(body);
    g_body_ran = false;
    start("RULES", rules_main);
    win16::user::run_until_settled();
    EXPECT_TRUE(g_body_ran);
    // Ends the task before the next row starts another one under the same name.
    win16::user::end_all_tasks();
}

// Loads ModeState for one row; fields not named here, such as DesktopID, go back to zero so that
// an earlier row cannot influence a later one.
void mode(short res, short colors, short memory, short turbo = 0)
{
    ModeState = {};
    ModeState.ResolutionID = res;
    ModeState.ColorsID = colors;
    ModeState.MemorySize = memory;
    ModeState.TurboFlag = turbo;
    ModeState.FontID = 121;
}

TEST_F(Session, ColourRulesForceAndEnableByResolutionAndMemory)
{
    // A row gives the mode before the rule, the colour id the rule must leave, and the ids of the
    // colour buttons still open to the user.
    struct Case {
        short res, colors, memory;
        short forced;
        char const* enabled;
    };
    // A colour is kept while it stays allowed and replaced otherwise. With 103 and 113, 4 MB keeps
    // 113, but 1 MB allows 111 and 112 and forces 112. The last row forces 112 although no colour
    // button at all takes input.
    const Case cases[] = {
        { 101, 115, 1, 115, "111 112 113 114 115" },
        { 102, 115, 2, 112, "111 112 113 114" },
        { 102, 114, 2, 114, "111 112 113 114" },
        { 103, 115, 2, 112, "111 112 113 114" },
        { 103, 113, 4, 113, "111 112 113 114" },
        { 103, 113, 1, 112, "111 112" },
        { 103, 111, 1, 111, "111 112" },
        { 104, 111, 2, 112, "112" },
        { 105, 114, 2, 112, "111 112" },
        { 105, 111, 2, 111, "111 112" },
        { 105, 112, 1, 111, "111" },
        { 106, 115, 2, 112, "112" },
        { 106, 111, 1, 112, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.res << "/" << c.colors << " with " << c.memory << " MB");
        run([&](HWND hDlg) {
            mode(c.res, c.colors, c.memory);
            // The old choice is checked first, so a rule that changed ModeState but not the
            // buttons would be caught.
            CheckRadioButton(hDlg, 111, 115, c.colors);
            ApplyColorRules(hDlg);
            EXPECT_EQ(ModeState.ColorsID, c.forced);
            EXPECT_EQ(IsDlgButtonChecked(hDlg, c.forced), 1u);
            EXPECT_EQ(enabled(hDlg, 111, 115), c.enabled);
            // Fonts are never disabled.
            EXPECT_EQ(enabled(hDlg, 121, 122), "121 122");
        });
    }
}

TEST_F(Session, UnknownResolutionChangesNoColourButton)
{
    run([](HWND hDlg) {
        // Disabling 113 beforehand shows that the rule neither disables nor enables anything: all
        // buttons enabled would mean it had reset the group.
        DisableControl(hDlg, 113);
        mode(99, 115, 1);
        ApplyColorRules(hDlg);
        EXPECT_EQ(ModeState.ColorsID, 115);
        EXPECT_EQ(enabled(hDlg, 111, 115), "111 112 114 115");
    });
}

TEST_F(Session, FrequencyComboIsDisabledExactlyForSingleRateLists)
{
    struct Case {
        short res, colors;
        bool enabled;
    };
    // The answer depends on the pair, not on one value alone: 112 has the combo enabled at 101 and
    // 103, but disabled at 104 and 106.
    const Case cases[] = {
        { 101, 111, false },
        { 101, 112, true },
        { 101, 113, true },
        { 101, 115, false },
        { 102, 111, true },
        { 102, 115, true },
        { 103, 112, true },
        { 103, 113, false },
        { 103, 114, false },
        { 103, 115, true },
        { 104, 112, false },
        { 105, 111, true },
        { 105, 112, true },
        { 106, 112, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.res << "/" << c.colors);
        run([&](HWND hDlg) {
            mode(c.res, c.colors, 2);
            ApplyRefreshComboRule(hDlg);
            EXPECT_EQ(enabled(hDlg, 130, 130), c.enabled ? "130" : "");
        });
    }
}

TEST_F(Session, TurboRuleFirstMatchingRowApplies)
{
    // Turbo is the flag before the rule and want_turbo the flag after it; checked is what the box
    // shows, which can differ from the flag.
    struct Case {
        short res, colors, memory, turbo;
        short want_turbo;
        UINT checked;
        bool enabled;
    };
    // Three outcomes appear. 102/111 with flag 1 clears and disables the box but leaves the flag
    // at 1; 101/115 with 2 MB turns flag 0 into 1, checked and disabled; 101/115 with 4 MB leaves
    // the choice to the user and shows the flag as it is.
    const Case cases[] = {
        { 102, 111, 2, 1, 1, 0, false },
        { 104, 112, 2, 1, 1, 0, false },
        { 106, 112, 4, 0, 0, 0, false },
        { 101, 115, 1, 1, 1, 0, false },
        { 101, 115, 2, 0, 1, 1, false },
        { 101, 115, 4, 0, 0, 0, true },
        { 101, 112, 2, 1, 1, 1, true },
        { 103, 112, 1, 0, 0, 0, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.res << "/" << c.colors << " " << c.memory << " MB turbo " << c.turbo);
        run([&](HWND hDlg) {
            mode(c.res, c.colors, c.memory, c.turbo);
            ApplyTurboRule(hDlg);
            EXPECT_EQ(ModeState.TurboFlag, c.want_turbo);
            EXPECT_EQ(IsDlgButtonChecked(hDlg, 131), c.checked);
            EXPECT_EQ(enabled(hDlg, 131, 131), c.enabled ? "131" : "");
        });
    }
}

TEST_F(Session, DesktopRuleResetsToDisableAndEnablesByTheTable)
{
    struct Case {
        short res, colors, memory, turbo;
        char const* enabled;
    };
    // Memory opens further sizes: 101/112 has 141 to 143 with 1 MB and gains 144 with 2 MB. The
    // same mode with turbo 0 has none enabled.
    const Case cases[] = {
        { 101, 112, 1, 1, "141 142 143" },
        { 101, 112, 2, 1, "141 142 143 144" },
        { 101, 113, 1, 1, "141 142" },
        { 101, 114, 4, 1, "141 142 143" },
        { 101, 115, 2, 1, "" },
        { 102, 112, 1, 1, "141 143" },
        { 102, 112, 2, 1, "141 143 144" },
        { 102, 113, 1, 1, "" },
        { 102, 114, 2, 1, "141 143" },
        { 102, 115, 2, 1, "" },
        { 103, 112, 1, 1, "" },
        { 103, 112, 2, 1, "141 144" },
        { 103, 113, 2, 1, "" },
        { 105, 112, 4, 1, "" },
        { 101, 112, 2, 0, "" },
        { 101, 111, 2, 1, "" },
        { 104, 112, 2, 1, "" },
        { 106, 112, 2, 1, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.res << "/" << c.colors << " " << c.memory << " MB turbo " << c.turbo);
        run([&](HWND hDlg) {
            mode(c.res, c.colors, c.memory, c.turbo);
            // Starting from 143 makes the reset to 141 visible, even in rows where 143 itself
            // remains enabled.
            ModeState.DesktopID = 143;
            CheckRadioButton(hDlg, 141, 145, 143);
            ApplyDesktopRules(hDlg);
            EXPECT_EQ(ModeState.DesktopID, 141);
            EXPECT_EQ(IsDlgButtonChecked(hDlg, 141), 1u);
            EXPECT_EQ(IsDlgButtonChecked(hDlg, 143), 0u);
            EXPECT_EQ(enabled(hDlg, 141, 145), c.enabled);
        });
    }
}

TEST_F(Session, EnablingAndDisablingKeepTheCheckAndSkipMissingControls)
{
    run([](HWND hDlg) {
        CheckDlgButton(hDlg, 112, 1);
        DisableControl(hDlg, 112);
        EXPECT_EQ(IsDlgButtonChecked(hDlg, 112), 1u);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, 112)));
        EnableControl(hDlg, 112);
        EXPECT_EQ(IsDlgButtonChecked(hDlg, 112), 1u);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDlg, 112)));
        // Neither id has a control here; both calls must pass without effect and must not create
        // one.
        DisableControl(hDlg, 106);
        EnableControl(hDlg, 145);
        EXPECT_EQ(GetDlgItem(hDlg, 106), 0);
    });
}

TEST_F(Session, OneMegabyteClickOn1280x1024)
{
    run([](HWND hDlg) {
        // Colour 113 is not possible at 105 with 1 MB, so the first rule changes it to 111. The
        // turbo and desktop rules then work from the corrected ModeState, which is why the colour
        // rule goes first.
        mode(105, 113, 1, 1);
        ApplyColorRules(hDlg);
        ApplyTurboRule(hDlg);
        ApplyDesktopRules(hDlg);
        EXPECT_EQ(ModeState.ColorsID, 111);
        EXPECT_EQ(enabled(hDlg, 111, 115), "111");
        // The range covers the combo and the turbo box: the rates stay open while turbo is
        // disabled.
        EXPECT_EQ(enabled(hDlg, 130, 131), "130");
        EXPECT_EQ(IsDlgButtonChecked(hDlg, 131), 0u);
        // The box is cleared but the flag keeps the user's earlier choice.
        EXPECT_EQ(ModeState.TurboFlag, 1);
        EXPECT_EQ(enabled(hDlg, 141, 145), "");
    });
}

}
