// Starting the power saver: the adapter's signature anywhere in the 512 bytes from
// C000:7FF0, one running copy only, the bar library loaded by name, and the language of
// WIN.INI choosing the title and menu while the message boxes stay English.
#include "dimwell_fixture.h"

#include "win16/kernel/code_page_convert.h"
#include "win16/user/msgbox.h"

#include <algorithm>

namespace {

using dimwelltest::DimwellMachine;

TEST_F(DimwellMachine, SignatureIsFoundAtAnyOfThe512PositionsOfA64KRom)
{
    struct Case {
        std::optional<std::uint16_t> offset;
        bool found;
    };
    // The offsets are where the signature starts. 0x7FF0 + 511 is the last one searched; one
    // position further, or one before 0x7FF0, must not be found.
    const Case cases[] = {
        { 0x7FF0, true },
        { 0x7FF0 + 16, true },
        { 0x7FF0 + 511, true },
        { 0x7FF0 + 512, false },
        { 0x7FEF, false },
        { std::nullopt, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.offset ? *c.offset : 0);
        pc::Profile profile;
        // The last position searched, 0x81EF, lies beyond the first 32 KB, so the ROM has to be
        // larger than that to hold it.
        profile.rom_kb = 64;
        profile.bios_signature_offset = c.offset;
        // The old session and scope are let go before the next machine is made with its own
        // signature offset.
        session.reset();
        m_scope.reset();
        make_machine(profile);
        events.lines.clear();
        start();
        EXPECT_EQ(main_window() != 0, c.found);
        if (c.found) {
            EXPECT_TRUE(box_lines().empty());
        } else {
            // A missing signature leaves a message box open, and the task ends only after its OK
            // button is pressed.
            auto box = win16::user::open_message_box();
            ASSERT_TRUE(box);
            EXPECT_EQ(box->caption, "Power Saver");
            EXPECT_EQ(box->text, "Invalid display card.");
            EXPECT_EQ(box->style, MB_OK | MB_ICONSTOP);
            win16::user::press_message_box_button(IDOK);
            settle();
            EXPECT_TRUE(std::ranges::count(events.lines, "task: end DIMWELL 0"));
        }
        session->close();
    }
}

TEST_F(DimwellMachine, MissingPercentLibraryIsReportedAndNothingOpens)
{
    make_machine();
    // The library is on the disk that make_machine sets up, so it can only be removed after that
    // call.
    std::filesystem::remove(c() / "WINDOWS" / "PERCENT.DLL");
    start();
    EXPECT_EQ(main_window(), 0);
    auto box = win16::user::open_message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "Power Saver");
    EXPECT_EQ(box->text, "Cannot load PERCENT.DLL.");
    EXPECT_EQ(box->style, MB_OK | MB_ICONEXCLAMATION);
    win16::user::press_message_box_button(IDOK);
    settle();
    EXPECT_TRUE(std::ranges::count(events.lines, "task: end DIMWELL 0"));
}

TEST_F(DimwellMachine, SecondStartEndsSilentlyAndLeavesTheFirstAsItWas)
{
    start();
    HWND first = main_window();
    ASSERT_NE(first, 0);
    HWND active = GetActiveWindow();
    // The second copy does load, so WinExec succeeds; it is the program itself that notices the
    // first copy and ends.
    EXPECT_GT(WinExec("DIMWELL.EXE", SW_SHOW), 32);
    settle();
    EXPECT_EQ(main_window(), first);
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_TRUE(box_lines().empty());
    // The first window is still there, so this end line can only come from the second copy.
    EXPECT_TRUE(std::ranges::count(events.lines, "task: end DIMWELL 0"));
    EXPECT_TRUE(IsWindowVisible(first));
}

TEST_F(DimwellMachine, WindowHasItsClassStyleSizeAndTwoChildren)
{
    start();
    HWND hwnd = main_window();
    ASSERT_NE(hwnd, 0);
    LONG style = GetWindowLong(hwnd, GWL_STYLE);
    // The mask also holds the maximize box and the thick frame, which the expected value leaves
    // out: the window must have neither.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
        WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 194);
    EXPECT_EQ(r.bottom - r.top, 145);
    struct Child {
        char const* cls;
        LONG style;
        RECT place;
        char const* text;
    };
    // Places are in the parent's client coordinates and include the child's border, so the bar is
    // 152 by 13 and the countdown 112 by 18.
    const Child children[] = {
        { PERCENT_CLASS, WS_CHILD | WS_BORDER | WS_VISIBLE, { 20, 64, 172, 77 }, "" },
        { "Static", WS_CHILD | WS_BORDER | WS_VISIBLE | SS_CENTER, { 40, 24, 152, 42 }, "00:05:00" },
    };
    for (auto const& c : children) {
        SCOPED_TRACE(c.cls);
        HWND child = child_of_class(hwnd, c.cls);
        ASSERT_NE(child, 0);
        EXPECT_EQ(GetWindowLong(child, GWL_STYLE), c.style);
        EXPECT_EQ(GetDlgCtrlID(child), 0);
        RECT cr;
        GetWindowRect(child, &cr);
        POINT pt { cr.left, cr.top };
        // GetWindowRect gives screen coordinates; the corner is converted so that it can be
        // compared with the place inside the parent.
        ScreenToClient(hwnd, &pt);
        EXPECT_EQ(pt.x, c.place.left);
        EXPECT_EQ(pt.y, c.place.top);
        EXPECT_EQ(cr.right - cr.left, c.place.right - c.place.left);
        EXPECT_EQ(cr.bottom - cr.top, c.place.bottom - c.place.top);
        EXPECT_EQ(text_of(child), c.text);
    }
}

// One setup and the texts it must give. The title and menu items are written in UTF-8, and a null
// language stands for a missing key.
struct LanguageCase {
    pc::Edition edition;
    char const* language;
    char const* title;
    char const* delay_item;
    char const* about_item;
};

TEST_F(DimwellMachine, LanguageTwoGivesTheChineseTitleAndMenuAndOthersTheEnglish)
{
    // The third row has the Chinese edition with language 4 and still expects English: the edition
    // alone does not choose the Chinese texts, the value 2 does.
    const LanguageCase cases[] = {
        { pc::Edition::Us, nullptr, "Power Saver", "&Delay", "&About" },
        { pc::Edition::Zh, "2", "省電管理員", "設定", "說明" },
        { pc::Edition::Zh, "4", "Power Saver", "&Delay", "&About" },
        { pc::Edition::Us, "0", "Power Saver", "&Delay", "&About" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "none");
        session.reset();
        m_scope.reset();
        pc::Profile profile;
        profile.edition = c.edition;
        make_machine(profile);
        // A null string deletes the key, which gives the first row its missing setting. The value
        // must be in WIN.INI before start(), as the title and menu are already set when the window
        // is checked.
        WriteProfileString("Dimwell", "language", c.language);
        start();
        int cp = pc::edition_code_page(c.edition);
        HWND hwnd = main_window();
        ASSERT_NE(hwnd, 0);
        // Window and menu texts come back in the code page of the edition, so they are converted
        // before being compared with the UTF-8 literals.
        EXPECT_EQ(win16::code_page_to_utf8(cp, text_of(hwnd)), c.title);
        HMENU menu = GetMenu(hwnd);
        ASSERT_EQ(GetMenuItemCount(menu), 2);
        EXPECT_EQ(GetMenuItemID(menu, 0), IDM_DELAY);
        EXPECT_EQ(GetMenuItemID(menu, 1), IDM_ABOUT);
        char item[32] = {};
        GetMenuString(menu, IDM_DELAY, item, sizeof item, MF_BYCOMMAND);
        EXPECT_EQ(win16::code_page_to_utf8(cp, item), c.delay_item);
        GetMenuString(menu, IDM_ABOUT, item, sizeof item, MF_BYCOMMAND);
        EXPECT_EQ(win16::code_page_to_utf8(cp, item), c.about_item);
        session->close();
    }
}

TEST_F(DimwellMachine, MessageBoxesStayEnglishUnderLanguageTwo)
{
    pc::Profile profile;
    profile.edition = pc::Edition::Zh;
    // Without a signature the start fails with a message box, which makes one appear under the
    // Chinese setting.
    profile.bios_signature_offset = std::nullopt;
    make_machine(profile);
    WriteProfileString("Dimwell", "language", "2");
    start();
    EXPECT_EQ(box_lines(), std::vector<std::string> { "box: Power Saver | Invalid display card." });
}

}
