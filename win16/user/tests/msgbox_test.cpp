// MessageBox in a task: button sets and their answers, ENTER and ESC, the owner disabled
// meanwhile, the wrapped text, the icons' pixels, and the event a watcher sees.
#include "dialog_fixture.h"
#include "win16/gdi/display.h"
#include "win16/kernel/events.h"
#include "win16/user/controls/control.h"
#include "win16/user/input.h"
#include "win16/user/msgbox.h"

using namespace dialog_test;
using win16::user::open_message_box;
using win16::user::run_until_settled;

namespace {

// Runs MessageBox in a task of its own while the test looks at the box from outside. open() copies
// a Box into g_box, starts box_main and lets the session settle, so the task waits inside
// MessageBox while the test reads open_message_box(), presses a button or taps a key. The answer
// comes back through g_answer once the call returns. Tests that open several boxes end all tasks
// between them. An empty caption stands for a null one, and owned asks for an owner window.
struct Box {
    std::string text;
    std::string caption;
    UINT style = 0;
    bool owned = false;
};

Box g_box;
// Holds -100 until MessageBox returns, a value that none of the expected button ids has.
int g_answer;
bool g_owner_enabled_after;

int box_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    HWND owner = 0;
    if (g_box.owned) {
        register_tracing_class(hInstance, "Owner");
        owner
            = CreateWindow("Owner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, 0, 0, hInstance, nullptr);
    }
    // The text and caption pointers lead into g_box, so it must not change while the box is up.
    g_answer = MessageBox(
        owner, g_box.text.c_str(), g_box.caption.empty() ? nullptr : g_box.caption.c_str(), g_box.style);
    // False without an owner too, so true proves both that there was one and that it was enabled
    // again.
    g_owner_enabled_after = owner && IsWindowEnabled(owner);
    return 0;
}

class Watcher : public win16::SessionEvents {
public:
    void message_box(std::string_view caption, std::string_view text) override
    {
        // Copied into strings of its own, since the views need not outlive the call.
        lines.push_back(std::string(caption) + " | " + std::string(text));
    }
    std::vector<std::string> lines;
};

class MessageBoxes : public DialogSession {
protected:
    void SetUp() override
    {
        DialogSession::SetUp();
        win16::user::register_system_controls();
        // The session gets a plain pointer to a member of the fixture, so TearDown must take it
        // back before the fixture goes away.
        win16::set_session_events(&m_watcher);
        g_answer = -100;
    }
    void TearDown() override
    {
        win16::set_session_events(nullptr);
        DialogSession::TearDown();
    }
    // Empty when no box came up. Earlier tasks must have ended before the next call, because g_box
    // is overwritten and an open box was given pointers into it.
    std::optional<win16::user::OpenMessageBox> open(Box box)
    {
        g_box = box;
        start("BOX", box_main);
        run_until_settled();
        return open_message_box();
    }
    // Settles after the release, so a box that the key closes has already given its answer when
    // this returns.
    static void tap(UINT vk)
    {
        win16::user::key_event(vk, true);
        win16::user::key_event(vk, false);
        run_until_settled();
    }
    Watcher m_watcher;
};

TEST_F(MessageBoxes, EachButtonSetShowsItsButtonsAndAnswersWithThePressedOne)
{
    // The ids are compared in the order in which the box lists its buttons, so a wrong order fails
    // as well as a wrong set.
    struct Row {
        UINT style;
        std::vector<int> ids;
    } rows[] = {
        { MB_OK, { IDOK } },
        { MB_OKCANCEL, { IDOK, IDCANCEL } },
        { MB_ABORTRETRYIGNORE, { IDABORT, IDRETRY, IDIGNORE } },
        { MB_YESNOCANCEL, { IDYES, IDNO, IDCANCEL } },
        { 36, { IDYES, IDNO } },
        { MB_RETRYCANCEL, { IDRETRY, IDCANCEL } },
    };
    for (auto const& r : rows) {
        // Pressing a button closes the box, so each button needs a new one.
        for (int pressed : r.ids) {
            SCOPED_TRACE(std::to_string(r.style) + " pressing " + std::to_string(pressed));
            auto box = open({ "Question?", "Caption", r.style });
            ASSERT_TRUE(box);
            std::vector<int> ids;
            for (auto const& b : box->buttons) {
                ids.push_back(b.id);
                EXPECT_TRUE(IsWindowVisible(b.hwnd));
            }
            EXPECT_EQ(ids, r.ids);
            EXPECT_TRUE(win16::user::press_message_box_button(pressed));
            run_until_settled();
            EXPECT_EQ(g_answer, pressed);
            EXPECT_FALSE(open_message_box());
            win16::user::end_all_tasks();
        }
    }
}

TEST_F(MessageBoxes, EnterTakesTheDefaultButtonAndEscapeCancelsWhereItCan)
{
    // Enter follows the MB_DEFBUTTON bits and takes the first button without them. Esc answers
    // IDCANCEL for a lone OK button too, but leaves the sets without Cancel or a lone OK open.
    struct Row {
        UINT style;
        UINT key;
        int answer; // -100: the box stays open
    } rows[] = {
        { MB_YESNO, VK_RETURN, IDYES },
        { MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO },
        { MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN, IDCANCEL },
        { MB_OK, VK_ESCAPE, IDCANCEL },
        { MB_OKCANCEL, VK_ESCAPE, IDCANCEL },
        { MB_YESNOCANCEL, VK_ESCAPE, IDCANCEL },
        { MB_YESNO, VK_ESCAPE, -100 },
        { MB_ABORTRETRYIGNORE, VK_ESCAPE, -100 },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(std::to_string(r.style) + " key " + std::to_string(r.key));
        // Without this, the answer of the row before could stand in for -100 or for the expected
        // one.
        g_answer = -100;
        ASSERT_TRUE(open({ "Go on?", "Caption", r.style }));
        tap(r.key);
        EXPECT_EQ(g_answer, r.answer);
        EXPECT_EQ(open_message_box().has_value(), r.answer == -100);
        // The -100 rows still have their box open here.
        win16::user::end_all_tasks();
    }
}

TEST_F(MessageBoxes, OwnerIsDisabledWhileTheBoxIsUpAndEveryOpeningIsReported)
{
    auto box = open({ "Invalid display card!", "Vistrel Q472 Installer", 16, true });
    ASSERT_TRUE(box);
    EXPECT_FALSE(IsWindowEnabled(FindWindow("Owner", nullptr)));
    EXPECT_EQ(box->caption, "Vistrel Q472 Installer");
    EXPECT_EQ(box->text, "Invalid display card!");
    char title[64];
    GetWindowText(box->hwnd, title, sizeof title);
    EXPECT_STREQ(title, "Vistrel Q472 Installer");
    // Compares the whole list, so a second report for the same opening would fail.
    EXPECT_EQ(
        m_watcher.lines, (std::vector<std::string> { "Vistrel Q472 Installer | Invalid display card!" }));
    tap(VK_RETURN);
    EXPECT_EQ(g_answer, IDOK);
    EXPECT_TRUE(g_owner_enabled_after);

    win16::user::end_all_tasks();
    // box_main passes the empty caption as null, and the box then shows "Error".
    ASSERT_TRUE(open({ "No caption given", "", MB_OK }));
    EXPECT_EQ(open_message_box()->caption, "Error");
}

TEST_F(MessageBoxes, LongTextWrapsAtFiveEighthsOfTheScreenAndLineFeedsBreakLines)
{
    // Gives the whole window rectangle despite the name, or an empty one when no box opened. The
    // task is ended first, so each measurement starts without another box.
    auto height_of = [&](std::string text) {
        auto box = open({ text, "Wrap", MB_OK });
        RECT r {};
        if (box)
            GetWindowRect(box->hwnd, &r);
        win16::user::end_all_tasks();
        return r;
    };
    TEXTMETRIC tm;
    HDC hdc = GetDC(0);
    // The line height must come from the font the box writes in, or the differences below would
    // not be whole lines.
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    GetTextMetrics(hdc, &tm);
    ReleaseDC(0, hdc);

    RECT one = height_of("one line");
    RECT three = height_of("one\nline\nmore");
    // Caption, margins and buttons are the same in both boxes and cancel out, which leaves the two
    // extra lines.
    EXPECT_EQ((three.bottom - three.top) - (one.bottom - one.top), 2 * tm.tmHeight);

    // 300 characters without a line feed, so any extra height can only come from wrapping.
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word ";
    RECT wrapped = height_of(words);
    // The limit holds for the text, so both side frames and 8 pixels of slack are added for the
    // window.
    EXPECT_LE(wrapped.right - wrapped.left,
        GetSystemMetrics(SM_CXSCREEN) * 5 / 8 + 2 * GetSystemMetrics(SM_CXDLGFRAME) + 8);
    EXPECT_GE((wrapped.bottom - wrapped.top) - (one.bottom - one.top), 2 * tm.tmHeight);
    EXPECT_GT(wrapped.right - wrapped.left, one.right - one.left);
}

// A box never leaves the screen, as a long report with large fonts at 640x480 would: a text
// too tall wraps at the screen's width instead, and what still does not fit is cut above
// the buttons, so the caption and the buttons stay on the screen.
TEST_F(MessageBoxes, TooTallTextWrapsWiderThenIsCutSoTheBoxStaysOnTheScreen)
{
    auto const screen = win16::gdi::display_config();
    auto large = screen;
    // A quarter above the usual 96, which makes the text larger on the same screen.
    large.dpi = 120;
    win16::gdi::set_display_config(large);
    std::string paragraph;
    for (int i = 0; i < 190; ++i)
        paragraph += "word ";
    // Short lines that each end in a line feed: a wider wrap cannot lower their number, so this
    // text has to be cut. The paragraph above can gain from the width.
    std::string report;
    for (int i = 0; i < 40; ++i)
        report += "Line " + std::to_string(i) + ": a value\n";
    struct Row {
        char const* name;
        std::string text;
        bool wider; // wrapped beyond five eighths of the screen
    } const rows[] = {
        { "paragraph", paragraph, true },
        { "report", report, false },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        auto box = open({ row.text, "Monitor Information", MB_OK | MB_ICONASTERISK });
        ASSERT_TRUE(box.has_value());
        RECT r;
        GetWindowRect(box->hwnd, &r);
        EXPECT_GE(r.top, 0);
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.bottom, 480);
        EXPECT_LE(r.right, 640);
        EXPECT_GT(r.bottom - r.top, 480 * 3 / 4) << "the box uses the screen's height";
        // Five eighths of 640 is 400, and 40 more leaves room for frame and margins, so only a box
        // past 440 counts as wider.
        EXPECT_EQ(r.right - r.left > 640 * 5 / 8 + 40, row.wider);
        RECT ok;
        GetWindowRect(GetDlgItem(box->hwnd, IDOK), &ok);
        // The button must lie inside the box, which together with the checks above keeps it on the
        // screen. The tap below shows that the box still answers.
        EXPECT_LE(ok.bottom, r.bottom);
        EXPECT_GT(ok.top, r.top);
        tap(VK_RETURN);
        EXPECT_EQ(g_answer, IDOK);
        win16::user::end_all_tasks();
    }
    win16::gdi::set_display_config(screen);
}

TEST_F(MessageBoxes, IconStylesDrawTheirPictures)
{
    // The two MB_OK rows are the counter-check: without an icon, neither red nor blue may cover
    // more than 50 pixels, so the other rows cannot pass on the frame or the text alone.
    struct Row {
        UINT style;
        std::uint32_t colour; // as the screen holds it
        bool present;
    } rows[] = {
        { 16, 0xFF0000, true },
        { 48, 0xFFFF00, true },
        { 64, 0x0000FF, true },
        { 36, 0x0000FF, true },
        { MB_OK, 0xFF0000, false },
        { MB_OK, 0x0000FF, false },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.style);
        auto box = open({ "Text", "Icons", r.style });
        ASSERT_TRUE(box);
        RECT wr;
        GetWindowRect(box->hwnd, &wr);
        auto& screen = win16::user::screen();
        int found = 0;
        // Clamped to the screen, so no pixel outside it is read. The casts give std::max and
        // std::min two arguments of one type.
        for (int y = std::max(0, static_cast<int>(wr.top));
             y < std::min(screen.height(), static_cast<int>(wr.bottom)); ++y) {
            for (int x = std::max(0, static_cast<int>(wr.left));
                 x < std::min(screen.width(), static_cast<int>(wr.right)); ++x)
                found += (screen.pixel(x, y) & 0xFFFFFF) == r.colour ? 1 : 0;
        }
        EXPECT_EQ(found > 50, r.present) << found;
        win16::user::end_all_tasks();
    }
}

TEST_F(MessageBoxes, AnswerWordsNameButtons)
{
    // Case does not matter, and a word that names no button gives 0, as does an empty one.
    struct Row {
        char const* word;
        int id;
    } rows[] = { { "yes", IDYES }, { "NO", IDNO }, { "Ok", IDOK }, { "cancel", IDCANCEL }, { "maybe", 0 },
        { "", 0 } };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.word);
        EXPECT_EQ(win16::user::message_box_answer_id(r.word), r.id);
    }
    // No box is open in this test, so there is nothing to press.
    EXPECT_FALSE(win16::user::press_message_box_button(IDOK));
}

}
