// The installer's file list and progress bar on sources of chosen contents: the list's
// limit of 128 files, a name two patterns match, empty files, the typed source entry, the
// bar's painting and its 100 per cent before the settings, and the Chinese copy dialog.
#include "install/tests/flow/install_session.h"

#include "win16/host/screen.h"

#include <numeric>

namespace {

using installtest::InstallSession;
namespace fs = installtest::fs;

// Screen pixels come back from the host as 0xRRGGBB. GetPixel in the painting test returns a
// COLORREF with red in the low byte, so that test compares with RGB() instead of these two.
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Face = 0xC0C0C0;

class InstallList : public InstallSession {
protected:
    // A source directory C:\SRC with these files and sizes.
    void put_source(std::vector<std::pair<std::string, std::size_t>> const& files)
    {
        // The plain 'x' contents are not compressed, so a copied file can be compared byte for
        // byte, and its size alone decides its share of the progress bar. Size 0 makes an empty
        // file.
        for (auto const& [name, size] : files)
            installtest::write_text(drive_c() / "SRC" / name, std::string(size, 'x'));
    }
    // Installs from C:\SRC on a machine without Program Manager, so that the copy dialog
    // stays open after the last file.
    void install_from_source()
    {
        // The order matters: the source entry exists only once the install dialog is open, and the
        // click on OK settles, so the copying is over on return unless a box interrupts it.
        start_install();
        source("C:\\SRC");
        click(IDC_OK);
    }
    // Looks in whichever dialog is current, so it is of use only while the copy dialog is up.
    HWND bar() { return GetDlgItem(current_dialog(), IDC_PROGRESS); }
    std::uint32_t bar_pixel(HWND hwnd, int x, int y)
    {
        POINT pt { x, y };
        ClientToScreen(hwnd, &pt);
        return win16::host::screen().pixel(pt.x, pt.y);
    }
};

// One file for each pattern but *.DL?, which takes the rest of COUNT.
std::vector<std::pair<std::string, std::size_t>> files_in_all(int count, std::size_t size)
{
    std::vector<std::pair<std::string, std::size_t>> files = { { "A.3GR", size }, { "B.386", size },
        { "C.DRV", size }, { "VQ1.TXT", size }, { "DIMX.EXE", size } };
    // Numbering starts at 5, after the fixed files, so a name's number is its index: COUNT 128
    // ends with L127.DLL. A COUNT below 5 still gives the five fixed files.
    for (int i = static_cast<int>(files.size()); i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "L%03d.DLL", i);
        files.push_back({ name, size });
    }
    return files;
}

TEST_F(InstallList, ListHoldsAt128FilesAndStopsAtThe129th)
{
    struct Case {
        int files;
        char const* box;
    };
    // A null box means that the copy must run through without any message.
    const Case cases[] = { { 128, nullptr }, { 129, "Fail to create destination file" } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.files);
        make_machine();
        without_program_manager();
        put_source(files_in_all(c.files, 10));
        install_from_source();
        auto shown = box();
        EXPECT_EQ(shown.has_value(), c.box != nullptr) << log();
        // CopyLast is the index of the last entry, not a count: 128 files give 127, and the 129th
        // must not move it. It is read before the box is answered, because the variables can be
        // reached only while the installer's task lives.
        EXPECT_EQ(in_installer([] { return install::CopyLast; }), 127);
        if (c.box) {
            EXPECT_EQ(shown->text, c.box);
            EXPECT_EQ(shown->style, UINT(MB_OK | MB_ICONSTOP));
            answer(IDOK);
            EXPECT_TRUE(installer_ended()) << log();
            // L005.DLL is the first of the generated DLLs. Its absence, with no WindowsType
            // written, shows that the overflow ended the run before that copy and before the
            // settings.
            EXPECT_FALSE(fs::exists(windows() / "L005.DLL"));
            EXPECT_EQ(profile("SYSTEM.INI", "VQ472A.DRV", "WindowsType"), "(none)");
        } else {
            // The last generated file arrived, so the full list was worked off. DLLs go to the
            // Windows directory and VQ1.TXT to the system directory.
            EXPECT_TRUE(fs::exists(windows() / "L127.DLL"));
            EXPECT_TRUE(fs::exists(system() / "VQ1.TXT"));
            EXPECT_EQ(profile("SYSTEM.INI", "VQ472A.DRV", "WindowsType"), "0");
        }
    }
}

TEST_F(InstallList, NameOfTwoPatternsIsListedTwiceForTheSystemDirectory)
{
    make_machine();
    without_program_manager();
    put_source({ { "A.3GR", 3 }, { "B.386", 3 }, { "VQX.DR_", 5 }, { "L.DLL", 3 }, { "DIMX.EXE", 3 } });
    install_from_source();
    ASSERT_FALSE(box()) << log();
    short last = in_installer([] { return install::CopyLast; });
    // Five files give six entries, indices 0 to 5, because VQX.DR_ is entered twice.
    ASSERT_EQ(last, 5);
    int twice = 0;
    // The bound is inclusive since CopyLast is an index. Each target is copied into a std::string
    // inside the installer's instance, where its list is reachable. It already carries the
    // expanded name, .DR_ having become .DRV.
    for (short i = 0; i <= last; ++i) {
        std::string target
            = in_installer([i] { return std::string(install::InstallCopyList[i].TargetPath); });
        twice += target == "C:\\WINDOWS\\SYSTEM\\VQX.DRV";
    }
    EXPECT_EQ(twice, 2);
    // The repeated file counts twice here too: 3 + 3 + 5 + 5 + 3 + 3 = 22 bytes, so the bar can
    // reach 100 per cent after both copies.
    EXPECT_EQ(in_installer([] { return install::BytesTotal; }), 3 + 3 + 5 + 5 + 3 + 3);
    // The second copy replaces the first: five bytes, not ten.
    EXPECT_EQ(installtest::read_text(system() / "VQX.DRV"), "xxxxx");
}

TEST_F(InstallList, EmptyFilesLeaveTheBarEmptyAtZeroPercent)
{
    make_machine();
    without_program_manager();
    put_source(files_in_all(6, 0));
    install_from_source();
    ASSERT_FALSE(box()) << log();
    // A total of zero must not be used as a divisor; the percentage is then 0, even though all the
    // copying is done.
    EXPECT_EQ(in_installer([] { return install::BytesTotal; }), 0);
    EXPECT_EQ(in_installer([] { return install::CopyActive; }), 0);
    EXPECT_TRUE(fs::exists(windows() / "L005.DLL"));
    HWND hwnd = bar();
    RECT r;
    GetClientRect(hwnd, &r);
    // Row 1 is the first one inside the one-pixel edge and lies above the centred text, so only
    // fill or face colour is met there.
    for (int x = 1; x < r.right - 1; ++x)
        ASSERT_NE(bar_pixel(hwnd, x, 1), Red) << x;
    // Finding the face colour proves that the bar was painted at all; the loop alone would also
    // pass on a blank screen.
    EXPECT_EQ(bar_pixel(hwnd, r.right - 2, 1), Face);
}

TEST_F(InstallList, StepAfterTheLastFileCopiesNothingAndLeavesTheBarAt100Percent)
{
    make_machine();
    without_program_manager();
    start_install();
    press(GetDlgItem(current_dialog(), IDC_OK));
    settle();
    EXPECT_EQ(in_installer([] { return install::CopyActive; }), 0);
    // The step that finds nothing left to copy leaves CopyCurrent one past the last index, which
    // is how the end of the list shows.
    EXPECT_EQ(in_installer([] { return install::CopyCurrent == install::CopyLast + 1; }), true);
    EXPECT_EQ(profile("WIN.INI", "Dimwell", "language"), "0");
    // The step after the last file repainted the bar at its final state.
    HWND hwnd = bar();
    RECT r;
    GetClientRect(hwnd, &r);
    for (int x = 1; x < r.right - 1; ++x)
        ASSERT_EQ(bar_pixel(hwnd, x, 1), Red) << x;
}

TEST_F(InstallList, ProgressIsARaisedBarFilledInRedByBytesWithItsPercentageCentred)
{
    make_machine();
    without_program_manager();
    start_install();
    click(IDC_OK);
    ASSERT_NE(current_dialog(), 0);
    struct Case {
        LONG done;
        LONG total;
        char const* text;
    };
    // A zero total gives 0% whatever was done. Otherwise the quotient is cut, not rounded: 1 * 100
    // / 3 = 33.
    const Case cases[] = {
        { 0, 0, "0%" },
        { 5, 0, "0%" },
        { 0, 50, "0%" },
        { 21, 50, "42%" },
        { 1, 3, "33%" },
        { 50, 50, "100%" },
    };
    constexpr int W = 200;
    constexpr int H = 40;
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's DC because a fresh memory DC holds a monochrome bitmap,
    // and one compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, W, H);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        RECT all { 0, 0, W, H };
        // PaintProgress reads its figures from the installer's variables, so they are swapped in
        // for the one call and put back, leaving the waiting copy dialog's own state unchanged.
        in_installer([&] {
            LONG done = install::BytesDone;
            LONG total = install::BytesTotal;
            install::BytesDone = c.done;
            install::BytesTotal = c.total;
            install::PaintProgress(dc, &all);
            install::BytesDone = done;
            install::BytesTotal = total;
        });
        auto px = [&](int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; };
        // Light left and top edges, dark right and bottom edges.
        COLORREF light = px(0, H / 2);
        EXPECT_EQ(px(W / 2, 0), light);
        EXPECT_NE(light, RGB(192, 192, 192));
        EXPECT_EQ(px(W - 1, H / 2), RGB(128, 128, 128));
        EXPECT_EQ(px(W / 2, H - 1), RGB(128, 128, 128));
        // The fill along the first inner row: percent of the inner width, from the left.
        int percent = c.total ? static_cast<int>(c.done * 100 / c.total) : 0;
        int filled = 0;
        for (int x = 1; x < W - 1; ++x)
            filled += px(x, 1) == RGB(255, 0, 0);
        // The percentage is cut first and the width after it: one third gives 33, then 33 * 198 /
        // 100 = 65 pixels, where a direct third of 198 would be 66.
        EXPECT_EQ(filled, percent * (W - 2) / 100);
        // At 100 per cent all 198 inner columns are red and no face colour is left to look for.
        if (filled < W - 2) {
            EXPECT_EQ(px(W - 2, 1), RGB(192, 192, 192));
        }
        // The text: black ink centred in the inner rectangle, as wide as the percentage.
        int left = W, right = -1, top = H, bottom = -1;
        for (int y = 1; y < H - 1; ++y)
            for (int x = 1; x < W - 1; ++x)
                if (px(x, y) == 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // The bounds start inverted, so this fails if no black pixel was found.
        ASSERT_GE(right, left);
        EXPECT_NEAR((left + right) / 2.0, W / 2.0, 2.0);
        EXPECT_NEAR((top + bottom) / 2.0, H / 2.0, 3.0);
        // The extent includes the blank space beside the digits, so the ink may be up to 4 pixels
        // narrower but not wider.
        int extent = LOWORD(GetTextExtent(dc, c.text, lstrlen(c.text)));
        EXPECT_LE(right - left + 1, extent);
        EXPECT_GE(right - left + 1, extent - 4);
    }
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(0, screen);
}

TEST_F(InstallList, SourceEntryLosesTrailingBlanksIsUpperCasedAndCutAt79)
{
    std::string long_entry = "c:\\" + std::string(90, 'd');
    struct Case {
        std::string typed;
        std::string stored;
        char const* box;
    };
    // The long entry has 3 + 90 = 93 characters, of which 3 + 76 = 79 are kept. Leading blanks
    // stay and make the first path unusable, while the second trims to the disk in A: and
    // installs.
    const Case cases[] = {
        { "  a:\\vq  ", "  A:\\VQ", "The Vistrel Q472 files not found" },
        { "a:\\  ", "A:\\", "The Vistrel Q472 drivers have been successfully installed." },
        { long_entry, "C:\\" + std::string(76, 'D'), "The Vistrel Q472 files not found" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.typed);
        make_machine();
        start_install();
        source(c.typed);
        click(IDC_OK);
        auto shown = box();
        ASSERT_TRUE(shown) << log();
        EXPECT_EQ(shown->text, c.box);
        // Read while the box is still open; answering it ends the task and its variables with it.
        EXPECT_EQ(in_installer([] { return std::string(install::SourceDir); }), c.stored);
        answer(IDOK);
        EXPECT_TRUE(installer_ended()) << log();
    }
}

TEST_F(InstallList, ChineseCopyDialogAndQuestionSpeakChinese)
{
    make_machine(pc::Edition::Zh);
    start_install();
    click(242);
    // Pressed without settling, unlike click(), which would let the whole copy run before the
    // dialog could be looked at.
    press(GetDlgItem(current_dialog(), IDC_OK));
    run_until([&] { return in_installer([] { return install::CopyCurrent >= 1; }); });
    HWND dialog = current_dialog();
    ASSERT_NE(dialog, 0);
    std::vector<std::string> texts;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char text[64] = {};
        GetWindowText(child, text, sizeof text);
        // Window texts are in the session's code page and the expected ones in UTF-8.
        texts.push_back(to_utf8(text));
    }
    for (char const* want : { "複製:", "到:", "取消" })
        EXPECT_EQ(std::ranges::count(texts, want), 1) << want;
    press(GetDlgItem(dialog, IDC_CANCEL));
    run_until([&] { return box().has_value(); });
    auto question = box();
    EXPECT_EQ(question->caption, "Vistrel Q472 安裝程式");
    EXPECT_EQ(question->text, "是否結束安裝程式?");
    EXPECT_EQ(question->style, UINT(MB_YESNO | MB_ICONQUESTION));
    // Answering No resumes the interrupted copy, which then runs on to the success box.
    answer(IDNO);
    auto done = box();
    ASSERT_TRUE(done) << log();
    EXPECT_EQ(done->caption, "Vistrel Q472 安裝程式");
    EXPECT_EQ(done->text, "Vistrel Q472 驅動程式安裝完成.");
    EXPECT_TRUE(logged("box: Vistrel Q472 安裝程式 | 是否結束安裝程式?")) << log();
}

}
