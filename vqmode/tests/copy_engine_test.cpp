// The copy engine: the compressed name, the expanding copy, and the disk prompt that comes
// back after every failed attempt until the file is in place or the user cancels.
#include "mode_dialog_fixture.h"
#include "win16/kernel/szdd.h"

namespace {

using vqtest::DialogMachine;

// Results handed out of the copying task.
int g_results[2];
// Holds CopySourcePath as it stood after each copy. Both arrays have two slots, so a test may hand
// start_copies at most two files.
char g_source_after[2][128];

// LAST is the letter that the underscore replaces in the file name, 'N' for SMALLE.FON and 'V' for
// S3TRIO.DRV. An SZDD header has a place for it.
std::string compressed(std::string const& data, char last)
{
    auto bytes = win16::szdd_compress(
        std::span<BYTE const>(reinterpret_cast<BYTE const*>(data.data()), data.size()), last);
    return std::string(bytes.begin(), bytes.end());
}

// The source path and the bare file name go in separately, because the underscore may fall only in
// the name part. The path comes back in upper case, drive letter included: a:\vga.drv gives
// A:\VGA.DR_. A name with none of the listed extensions, such as README.TXT, keeps its last
// letter.
TEST(CompressedName, UnderscoreGoesIntoTheFirstListedExtensionOfTheName)
{
    struct Case {
        char const* source;
        char const* name;
        char const* want;
    };
    const Case cases[] = {
        { "A:\\SMALLE.FON", "SMALLE.FON", "A:\\SMALLE.FO_" },
        { "A:\\VDDS3764.386", "VDDS3764.386", "A:\\VDDS3764.38_" },
        { "a:\\vga.drv", "vga.drv", "A:\\VGA.DR_" },
        { "B:\\S3VGA.3GR", "S3VGA.3GR", "B:\\S3VGA.3G_" },
        { "A:\\README.TXT", "README.TXT", "A:\\README.TXT" },
        // ".FON" is looked for before ".DRV", wherever it stands in the name.
        { "A:\\X.FON.DRV", "X.FON.DRV", "A:\\X.FO_.DRV" },
        // The directory's own name is left alone.
        { "A:\\X.FON\\SMALLE.FON", "SMALLE.FON", "A:\\X.FON\\SMALLE.FO_" },
        { "A:\\DRV.386\\VGA.DRV", "VGA.DRV", "A:\\DRV.386\\VGA.DR_" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.source);
        char sz[128];
        vqmode::MakeCompressedName(sz, c.source, c.name);
        EXPECT_STREQ(sz, c.want);
    }
}

// Copies run in a task of their own, since CopyWithDiskPrompt does not return while its prompt is
// open. The test body meanwhile plays the user: it finds the prompt, types or clicks, and reads
// the globals that the task fills in.
class CopyEngine : public DialogMachine {
protected:
    void SetUp() override
    {
        DialogMachine::SetUp();
        // -100 is neither of the two results, 1 for copied and 0 for cancelled, so a slot that
        // still holds it shows that its copy has not returned.
        g_results[0] = g_results[1] = -100;
        g_source_after[0][0] = g_source_after[1][0] = 0;
    }
    // A floppy folder in drive LETTER holding FILES (name, bytes).
    void floppy(
        char letter, std::string const& folder, std::vector<std::pair<std::string, std::string>> files)
    {
        // Made here because an empty FILES list puts nothing into the folder, and the drive still
        // needs one to be given as its disk.
        std::filesystem::create_directories(m_dos.root() / "floppies" / folder);
        for (auto const& [name, bytes] : files)
            m_dos.put("floppies/" + folder + "/" + name, bytes);
        m_dos.dos.drive(letter)->insert(m_dos.root() / "floppies" / folder);
    }
    // Copies the files one after another in the task, as the idle pump does.
    void start_copies(std::vector<std::pair<std::string, std::string>> files)
    {
        // Kept in a member because the task outlives this call: it may still be waiting at a
        // prompt after start_copies has returned, and it uses the c_str() pointers of these
        // strings.
        m_files = std::move(files);
        start_task([this] {
            for (size_t i = 0; i < m_files.size(); ++i) {
                // The slot is written when the copy returns, not at each attempt, so it stays at
                // -100 through any number of failed tries.
                g_results[i]
                    = vqmode::CopyWithDiskPrompt(m_files[i].first.c_str(), m_files[i].second.c_str());
                // Saved before the next round, whose prompt may change CopySourcePath again.
                lstrcpy(g_source_after[i], vqmode::CopySourcePath);
            }
        });
    }
    std::string system_file(std::string const& name) const { return m_dos.get("C/WINDOWS/SYSTEM/" + name); }
    bool in_system(std::string const& name) const { return m_dos.exists("C/WINDOWS/SYSTEM/" + name); }

    // The open disk prompt: the active window while the copy waits.
    static HWND prompt()
    {
        HWND h = GetActiveWindow();
        // The source field tells the disk prompt from other windows. With no active window, or one
        // without that field, the result is 0, which the tests read as "no prompt is open".
        return h && GetDlgItem(h, IDC_PROMPT_SOURCE) ? h : HWND(0);
    }
    // Replaces the edit field's text by TEXT with the keyboard, then presses OK.
    void answer(char const* text)
    {
        HWND hDlg = prompt();
        ASSERT_NE(hDlg, HWND(0));
        // The keys go to whichever control has the focus, so this relies on the prompt starting in
        // its edit field. End puts the caret behind the last character, and 80 backspaces are more
        // than enough for short paths such as "A:\"; the surplus ones find an empty field.
        key(VK_END);
        for (int i = 0; i < 80; ++i)
            key(VK_BACK, '\b');
        type(text);
        click(hDlg, IDC_DLG_OK);
    }

    std::vector<std::pair<std::string, std::string>> m_files;
};

const char UsLabel[] = "Windows 3.1 (U.S.) disk #2 (3.50 inch) or disk #3 (5.25 inch)";

TEST_F(CopyEngine, PlainOrCompressedSourceIsCopiedWithoutAPrompt)
{
    std::string const font(3000, 'f');
    // Three ways a file can lie on the disk: plain, compressed under the underscore name, and
    // compressed under its plain name. The third shows that expansion depends on the contents and
    // not on the underscore.
    floppy('A', "disk",
        { { "VGA.DRV", "plain driver" }, { "SMALLE.FO_", compressed(font, 'N') },
            { "S3TRIO.DRV", compressed("packed under its plain name", 'V') } });
    start_copies({ { "vga.drv", UsLabel }, { "SMALLE.FON", UsLabel } });
    EXPECT_EQ(prompt(), HWND(0));
    EXPECT_EQ(g_results[0], 1);
    EXPECT_EQ(g_results[1], 1);
    EXPECT_EQ(system_file("VGA.DRV"), "plain driver");
    EXPECT_EQ(system_file("SMALLE.FON"), font);
    EXPECT_FALSE(in_system("SMALLE.FO_"));
    win16::user::end_all_tasks();

    start_copies({ { "S3TRIO.DRV", UsLabel } });
    EXPECT_EQ(g_results[0], 1);
    EXPECT_EQ(system_file("S3TRIO.DRV"), "packed under its plain name");
}

TEST_F(CopyEngine, PromptNamesFileAndDiskAndATypedDriveStaysForLaterFiles)
{
    // The first file is missing from A: and present on B:, which forces one prompt and lets the
    // typed drive succeed. The second file is on neither disk, so its prompt shows which drive was
    // carried over.
    floppy('A', "empty", {});
    floppy('B', "other", { { "VGA.DRV", "from B" } });
    start_copies({ { "vga.drv", UsLabel }, { "VGAFIX.FON", "Windows 3.1 (U.S.) disk #1" } });
    HWND hDlg = prompt();
    ASSERT_NE(hDlg, HWND(0));
    EXPECT_EQ(text_of(hDlg, 120), "vga.drv not found. Please insert the following diskette:");
    EXPECT_EQ(text_of(hDlg, 121), UsLabel);
    EXPECT_EQ(text_of(hDlg, 122), "A:\\");
    // answer() types without clicking into the field first, so it depends on this focus.
    EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, 122));
    EXPECT_EQ(text_of(hDlg, 213), "&OK");
    EXPECT_EQ(GetWindow(hDlg, GW_OWNER), vqtest::g_main);
    // Esc sends IDCANCEL, which the prompt does not take.
    key(VK_ESCAPE);
    EXPECT_EQ(prompt(), hDlg);

    answer("B:");
    EXPECT_EQ(g_results[0], 1);
    // The text is kept just as typed, without the backslash that the default "A:\" has, and the
    // copy still finds VGA.DRV there.
    EXPECT_STREQ(g_source_after[0], "B:");
    EXPECT_EQ(system_file("VGA.DRV"), "from B");
    // The next file is looked for on B: and its prompt starts from there.
    hDlg = prompt();
    ASSERT_NE(hDlg, HWND(0));
    EXPECT_EQ(text_of(hDlg, 120), "VGAFIX.FON not found. Please insert the following diskette:");
    EXPECT_EQ(text_of(hDlg, 122), "B:");
    click(hDlg, IDC_DLG_CANCEL);
    EXPECT_EQ(g_results[1], 0);
    EXPECT_EQ(prompt(), HWND(0));
}

TEST_F(CopyEngine, FailedCopiesBringThePromptBackUntilCancel)
{
    floppy('A', "disk", { { "VGA.DRV", std::string(20000, 'd') } });
    auto* c = m_dos.dos.drive('C');
    // Leaves 4096 bytes free for a driver of 20000, so the source is found each time and the
    // failure comes from writing the target.
    c->set_capacity(c->used_bytes() + 4096);
    start_copies({ { "VGA.DRV", UsLabel } });
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        HWND hDlg = prompt();
        ASSERT_NE(hDlg, HWND(0));
        EXPECT_EQ(text_of(hDlg, 122), "A:\\");
        // Still -100 although OK has been pressed in the earlier rounds: the retry loop runs
        // inside CopyWithDiskPrompt, and the caller hears nothing until success or cancel.
        EXPECT_EQ(g_results[0], -100);
        click(hDlg, IDC_DLG_OK);
    }
    click(prompt(), IDC_DLG_CANCEL);
    EXPECT_EQ(g_results[0], 0);
    // No cut-off driver is left to pass for an installed one.
    EXPECT_FALSE(in_system("VGA.DRV"));
}

TEST_F(CopyEngine, APromptLanguageFollowsWindowsType)
{
    // "顯示卡驅動程式磁片" in Big5, and a Shift-JIS label.
    const std::string big5_label = "\xC5\xE3\xA5\xDC\xA5\x64\xC5\x58\xB0\xCA\xB5\x7B\xA6\xA1\xBA\xCF\xA4\xF9";
    const std::string sjis_label = "Windows 3.1 \x83\x66\x83\x42\x83\x58\x83\x4E #2";
    struct Case {
        short windows_type;
        std::string label;
        std::string text;
        std::string ok;
        std::string cancel;
    };
    // Type 2 changes the sentence and both buttons. Type 4 keeps them in English, and just the
    // disk label, which the caller passes in, is Shift-JIS. The label must reach the dialog byte
    // for byte in all three rows.
    const Case cases[] = {
        { 0, UsLabel, "vga.drv not found. Please insert the following diskette:", "&OK", "&Cancel" },
        { 2, big5_label,
            "\xA7\xE4\xA4\xA3\xA8\xEC "
            "vga.drv,\xBD\xD0\xB4\xA1\xA4\x4A\xA4\x55\xA6\x43\xBA\xCF\xA4\xF9\xA9\xF3"
            "\xBA\xCF\xBA\xD0\xBE\xF7\xA4\xA4:",
            "\xBD\x54\xA9\x77", "\xA8\xFA\xAE\xF8" },
        { 4, sjis_label, "vga.drv not found. Please insert the following diskette:", "&OK", "&Cancel" },
    };
    floppy('A', "empty", {});
    for (auto const& c : cases) {
        SCOPED_TRACE(c.windows_type);
        // Set before the copy starts, because the prompt is already open when start_copies
        // returns.
        vqtest::g_windows_type = c.windows_type;
        start_copies({ { "vga.drv", c.label } });
        HWND hDlg = prompt();
        ASSERT_NE(hDlg, HWND(0));
        EXPECT_EQ(text_of(hDlg, 120), c.text);
        EXPECT_EQ(text_of(hDlg, 121), c.label);
        EXPECT_EQ(text_of(hDlg, 213), c.ok);
        EXPECT_EQ(text_of(hDlg, 214), c.cancel);
        click(hDlg, IDC_DLG_CANCEL);
        EXPECT_EQ(g_results[0], 0);
        win16::user::end_all_tasks();
    }
}

TEST_F(CopyEngine, ATypedPathThatClimbsAboveTheRootFindsNothingOutsideTheDrive)
{
    floppy('A', "empty", {});
    // A file beside the floppy's folder on the host, one level above its root.
    m_dos.put("floppies/VGA.DRV", "outside the drive");
    start_copies({ { "VGA.DRV", UsLabel } });
    // Joined to the host folder as it stands, this path would lead to floppies/VGA.DRV. The prompt
    // coming back, with the typed text still in it, shows that the file was not reached.
    answer("A:\\..");
    HWND hDlg = prompt();
    ASSERT_NE(hDlg, HWND(0));
    EXPECT_EQ(text_of(hDlg, 122), "A:\\..");
    EXPECT_FALSE(in_system("VGA.DRV"));
    click(hDlg, IDC_DLG_CANCEL);
    EXPECT_EQ(g_results[0], 0);
}

TEST_F(CopyEngine, ADirectoryNamedLikeAFontKeepsItsName)
{
    std::string const font(500, 'x');
    std::filesystem::create_directories(m_dos.root() / "floppies" / "disk" / "X.FON");
    m_dos.put("floppies/disk/X.FON/SMALLE.FO_", compressed(font, 'N'));
    m_dos.dos.drive('A')->insert(m_dos.root() / "floppies" / "disk");
    start_copies({ { "SMALLE.FON", UsLabel } });
    // The root of A: holds just the directory, so the first attempt fails and this path is typed.
    // Putting the underscore into the first ".FON" of the whole path would look for
    // A:\X.FO_\SMALLE.FON and miss the file; the right name is A:\X.FON\SMALLE.FO_.
    answer("A:\\X.FON\\");
    EXPECT_EQ(g_results[0], 1);
    EXPECT_EQ(system_file("SMALLE.FON"), font);
}

}
