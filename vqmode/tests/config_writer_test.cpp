// WriteModeConfiguration: every write of one mode in its fixed order, the stop at the
// first failed write with everything before it kept, and the special rows of each table.
#include "config_writer_fixture.h"

#include "pc/dos/drive.h"
#include "s3/crtc_ext.h"
#include "s3/refresh_fields.h"

#include <string>
#include <vector>

using cfgtest::ConfigMachine;

namespace {

// Runs WriteModeConfiguration against a simulated drive C and compares the INI files, the chip
// registers and the start-up entries with fixed expectations. One table holds the writes of a
// Japanese 800x600 mode in the order they must happen; the failure test walks it by index, so a
// row's position matters as much as its content. Other tests compare the finished SYSTEM.INI as a
// whole, try modes that skip or change keys, and run the writer as a program's own task. ModeState
// and the vqmode variables are shared and are cleared with each new machine, so a mode is chosen
// after the machine is made and before the call.
struct Write {
    char const* file;
    char const* section;
    char const* key;
    char const* value; // null: deleted
};

// 800x600, 64K colours, large fonts, a 1024x768 desktop on Japanese Windows, aperture 1.
const Write JapaneseLargeFonts64K[] = {
    { "SYSTEM.INI", "VQ472A.DRV", "ResolutionID", "102" },
    { "SYSTEM.INI", "VQ472A.DRV", "ColorsID", "114" },
    { "SYSTEM.INI", "VQ472A.DRV", "FontID", "122" },
    { "SYSTEM.INI", "boot", "display.drv", "s3trio.drv" },
    { "SYSTEM.INI", "boot", "386grabber", "S3ASNGRB.3GR" },
    { "SYSTEM.INI", "386Enh", "display", "vdds3764.386" },
    { "SYSTEM.INI", "boot", "fonts.fon", "j22sys.fon" },
    { "SYSTEM.INI", "boot", "fixedfon.fon", "j22fix.fon" },
    { "SYSTEM.INI", "boot", "oemfonts.fon", "j22oem.fon" },
    { "SYSTEM.INI", "boot.description", "aspect", "100,120,120" },
    { "WIN.INI", "fonts", "Small Fonts (8514/a res)", "SMALLF.FON" },
    { "WIN.INI", "fonts", "Symbol 8,10,12,14,18,24 (8514/a res)", "SYMBOLF.FON" },
    { "WIN.INI", "fonts", "MS Serif 8,10,12,14,18,24 (8514/a res)", "SERIFF.FON" },
    { "WIN.INI", "fonts", "Courier 10,12,15 (8514/a res)", "COURF.FON" },
    { "WIN.INI", "fonts", "MS Sans Serif 8,10,12,14,18,24 (8514/a res)", "SSERIFF.FON" },
    { "WIN.INI", "fonts", "Small Fonts (VGA res)", "" },
    { "WIN.INI", "fonts", "Symbol 8,10,12,14,18,24 (VGA res)", "" },
    { "WIN.INI", "fonts", "MS Serif 8,10,12,14,18,24 (VGA res)", "" },
    { "WIN.INI", "fonts", "Courier 10,12,15 (VGA res)", "" },
    { "WIN.INI", "fonts", "MS Sans Serif 8,10,12,14,18,24 (VGA res)", "" },
    { "SYSTEM.INI", "DISPLAY", "screen-size", "800" },
    { "SYSTEM.INI", "DISPLAY", "resolution", "800x600" },
    { "SYSTEM.INI", "DISPLAY", "color-format", "16" },
    { "progman.ini", "Settings", "display.drv", "" },
    { "SYSTEM.INI", "DISPLAY", "color16format", "2" },
    { "SYSTEM.INI", "DISPLAY", "colordepth", "16" },
    { "SYSTEM.INI", "DISPLAY", "dpi", "120" },
    { "SYSTEM.INI", "DISPLAY", "fontsize", "large" },
    { "wifeman.ini", "DefaultFont", "FontDriver", "GSYS20.FOD" },
    { "SYSTEM.INI", "boot.description", "display.drv", "Vistrel Q472. V1.45 800x600 64K col." },
    { "SYSTEM.INI", "s3_24.drv", "WidthXHeight", "640x480" },
    { "SYSTEM.INI", "s3_24.drv", "FontSize", "small" },
    { "SYSTEM.INI", "DISPLAY", "aperture-base", "1" },
    { "SYSTEM.INI", "DISPLAY", "polygon-support", "on" },
    { "SYSTEM.INI", "DISPLAY", "ellipse-support", "on" },
    { "SYSTEM.INI", "DISPLAY", "fastmmio", "off" },
    { "SYSTEM.INI", "DISPLAY", "scache", "on" },
    { "SYSTEM.INI", "DISPLAY", "dac-type", "nbt" },
    { "SYSTEM.INI", "DISPLAY", "textrmw", "0" },
    { "SYSTEM.INI", "DISPLAY", "hardware-cursor", "on" },
    { "SYSTEM.INI", "Debug", "OutputTo", "NUL" },
    { "SYSTEM.INI", "DISPLAY", "font-caching", "off" },
    { "SYSTEM.INI", "devicecaps", "display", nullptr },
    { "SYSTEM.INI", "DISPLAY", "linearaddr", "112" },
    { "SYSTEM.INI", "DISPLAY", "frequency", nullptr },
    { "SYSTEM.INI", "DISPLAY", "dac", nullptr },
    { "SYSTEM.INI", "DISPLAY", "hardwarecursor", nullptr },
    { "SYSTEM.INI", "DISPLAY", "userflag", nullptr },
    { "SYSTEM.INI", "DISPLAY", "desktop_x", "1024" },
    { "SYSTEM.INI", "DISPLAY", "desktop_y", "768" },
    { "SYSTEM.INI", "DISPLAY", "CR52", nullptr }, // the values the chip's encoding gives
    { "SYSTEM.INI", "DISPLAY", "CR41", nullptr },
};
// 52 rows, each standing for one write to the drive; the failure test takes its limits from this
// count.
constexpr int WriteCount = sizeof JapaneseLargeFonts64K / sizeof JapaneseLargeFonts64K[0];

// The default text tells a key that is missing from one that is there, whatever value it holds.
std::string read(char const* file, char const* section, char const* key)
{
    char value[256];
    GetPrivateProfileString(section, key, "<absent>", value, sizeof value, file);
    return value;
}

// Sets by hand what loading and the dialog would leave behind, so the fields must agree with each
// other: aperture 1 goes with address 1 * 64 + 48 = 112, and mode 0x114 with 800x600. The file
// names are the ones the table expects under display.drv, display and 386grabber.
void choose_japanese_mode()
{
    ModeState.ResolutionID = RESOLUTION_800X600;
    ModeState.ColorsID = COLORS_64K;
    ModeState.FontID = FONT_LARGE;
    ModeState.DesktopID = DESKTOP_1024X768;
    ModeState.VesaMode = 0x114;
    ModeState.ApertureIndex = 1;
    ModeState.LinearAddr = 112;
    ModeState.JapaneseFlag = 1;
    ModeState.RefreshIndex = 1;
    vqmode::WindowsType = 4;
    lstrcpy(vqmode::DriverFile, "s3trio.drv");
    lstrcpy(vqmode::VxdFile, "vdds3764.386");
    lstrcpy(vqmode::GrabberFile, "S3ASNGRB.3GR");
}

// Keys the mode deletes hold an old value first, so that a delete that landed shows.
const char OldSystemIni[] = "[devicecaps]\r\ndisplay=old\r\n[DISPLAY]\r\nfrequency=old\r\ndac=old\r\n"
                            "hardwarecursor=old\r\nuserflag=old\r\nCR52=old\r\nCR41=old\r\n";

}

// Each round lets write k fail and then checks every row: those before k must have landed, and row
// k and the later ones must be untouched.
TEST_F(ConfigMachine, WritesStopAtTheFirstFailureAndKeepTheEarlierOnes)
{
    // Rounds 1 to 52 fail one write each; round 53 asks for a failure past the last write, so it
    // is the run that succeeds.
    for (int k = 1; k <= WriteCount + 1; ++k) {
        SCOPED_TRACE("write " + std::to_string(k) + " fails");
        // Gives fresh chip registers and a cleared ModeState, but the files on the drive outlive
        // it. That is why all four INI files are put back in each round.
        make_machine({});
        put("C/WINDOWS/SYSTEM.INI", OldSystemIni);
        // Existing files, so that every write is one replacement of its file.
        put("C/WINDOWS/WIN.INI", "[windows]\r\n");
        put("C/WINDOWS/PROGMAN.INI", "[Groups]\r\n");
        put("C/WINDOWS/WIFEMAN.INI", "[Fonts]\r\n");
        choose_japanese_mode();
        // Marker values that show later whether the chip was programmed. They belong after
        // make_machine, which replaces the chip they are written to.
        WriteCrtcExt(CR52, 0x5A);
        WriteCrtcExt(CR41, 0x03);
        // Armed directly before the call, so that the count starts with the writer's own first
        // write.
        m_dos.dos.drive('C')->fail_write(k);
        int result = vqmode::WriteModeConfiguration();
        // Disarmed before the checks, so that nothing after the call can meet the failure.
        m_dos.dos.drive('C')->fail_write(0);
        EXPECT_EQ(result, k > WriteCount ? 1 : 0);
        for (int i = 0; i < WriteCount; ++i) {
            Write const& w = JapaneseLargeFonts64K[i];
            SCOPED_TRACE(std::string(w.section) + "/" + w.key);
            std::string now = read(w.file, w.section, w.key);
            // The two register rows also have a null value in the table, but there it means that
            // the value is known only at run time. They are written, not deleted, and must be told
            // apart by key.
            bool deleted = !w.value && lstrcmp(w.key, "CR52") != 0 && lstrcmp(w.key, "CR41") != 0;
            // The rows with a null value are the ones OldSystemIni fills beforehand; the others
            // start out missing.
            std::string before = deleted || lstrcmp(w.key, "CR52") == 0 || lstrcmp(w.key, "CR41") == 0 ? "old" : "<absent>";
            // Rows count from 0 and writes from 1, so write k is row k - 1. With k = 3, rows 0 and
            // 1 have landed and row 2 onwards still holds its earlier state.
            if (i >= k - 1) {
                EXPECT_EQ(now, before);
            } else if (deleted) {
                EXPECT_EQ(now, "<absent>");
            } else if (w.value) {
                EXPECT_EQ(now, w.value);
            } else {
                // For CR52 and CR41 it is enough here that the old text is gone; the CR52 number
                // is compared further down.
                EXPECT_NE(now, "old");
            }
        }
        // The chip is programmed only once every write before the register bytes landed.
        bool programmed = k > WriteCount - 2;
        // Programming comes between write 50 and write 51, so the markers survive rounds 1 to 50
        // and are gone in rounds 51 to 53. Both registers must still hold their marker to count as
        // untouched.
        EXPECT_EQ(ReadCrtcExt(CR52) == 0x5A && ReadCrtcExt(CR41) == 0x03, !programmed);
        if (programmed) {
            // In round 51 the chip already has the new value while the file still says old; from
            // round 52 on the file has it too.
            EXPECT_EQ(read("SYSTEM.INI", "DISPLAY", "CR52") == std::to_string(RefreshCR52), k > WriteCount - 1);
            EXPECT_EQ(ReadCrtcExt(CR52), RefreshCR52);
        }
    }
}

// Compares the file byte for byte, which fixes the order of sections and keys as well as their
// values. A section stands where its first write created it and later keys join it: fonts.fon is
// written after the [386Enh] entry, yet stands above it in [boot].
TEST_F(ConfigMachine, TheWritesOfAModeLandInTheirSectionsInOrder)
{
    // Starts from an empty file, so that the text compared below comes from the writer alone.
    put("C/WINDOWS/SYSTEM.INI", "");
    choose_japanese_mode();
    ASSERT_EQ(vqmode::WriteModeConfiguration(), 1);
    char cr[32];
    // The register values are not fixed in the test, so they are taken from the variables after
    // the call and spliced in behind desktop_y.
    wsprintf(cr, "CR52=%d\r\nCR41=%d\r\n", RefreshCR52, RefreshCR41);
    // Keys that the mode deletes leave no trace: there is no [devicecaps] section, although the
    // table has a row for it.
    EXPECT_EQ(get("C/WINDOWS/SYSTEM.INI"),
        std::string("[VQ472A.DRV]\r\nResolutionID=102\r\nColorsID=114\r\nFontID=122\r\n"
                    "\r\n[boot]\r\ndisplay.drv=s3trio.drv\r\n386grabber=S3ASNGRB.3GR\r\nfonts.fon=j22sys.fon\r\n"
                    "fixedfon.fon=j22fix.fon\r\noemfonts.fon=j22oem.fon\r\n"
                    "\r\n[386Enh]\r\ndisplay=vdds3764.386\r\n"
                    "\r\n[boot.description]\r\naspect=100,120,120\r\ndisplay.drv=Vistrel Q472. V1.45 800x600 64K col.\r\n"
                    "\r\n[DISPLAY]\r\nscreen-size=800\r\nresolution=800x600\r\ncolor-format=16\r\ncolor16format=2\r\n"
                    "colordepth=16\r\ndpi=120\r\nfontsize=large\r\naperture-base=1\r\npolygon-support=on\r\n"
                    "ellipse-support=on\r\nfastmmio=off\r\nscache=on\r\ndac-type=nbt\r\ntextrmw=0\r\n"
                    "hardware-cursor=on\r\nfont-caching=off\r\nlinearaddr=112\r\ndesktop_x=1024\r\ndesktop_y=768\r\n")
            + cr
            + "\r\n[s3_24.drv]\r\nWidthXHeight=640x480\r\nFontSize=small\r\n\r\n[Debug]\r\nOutputTo=NUL\r\n");
    EXPECT_EQ(get("C/WINDOWS/PROGMAN.INI"), "[Settings]\r\ndisplay.drv=\r\n");
    EXPECT_EQ(get("C/WINDOWS/WIFEMAN.INI"), "[DefaultFont]\r\nFontDriver=GSYS20.FOD\r\n");
}

// Each case lists just the keys in which its mode differs. The keys hold old values beforehand, so
// one the writer skips can be told from one it deletes or replaces.
TEST_F(ConfigMachine, SpecialRowsWriteOnlyTheirKeys)
{
    struct Case {
        char const* what;
        // Given as raw control and mode numbers, in the order in which the loop below copies them
        // into ModeState and WindowsType.
        short res, colors, font, desktop, vesa, memory, windows_type;
        // The value old means that the writer must leave the key alone, and <absent> that it must
        // delete it. With desktop 141 both desktop keys go, with 145 they become 1600 and 1200.
        std::vector<std::pair<char const*, char const*>> display; // DISPLAY key, value or "<old>"
        char const* description;
        // Whether each file must exist afterwards. In these cases PROGMAN.INI appears only with
        // font 122 and WIFEMAN.INI only with Windows type 4.
        bool progman, wifeman;
    } const cases[] = {
        { "1152x864 keeps resolution", 104, 112, 121, 141, 0x1152, 2, 0,
            { { "screen-size", "1152" }, { "resolution", "old" }, { "desktop_x", "<absent>" }, { "desktop_y", "<absent>" } },
            "Vistrel Q472. V1.45 1152x864 256 col.", false, false },
        { "1600x1200", 106, 112, 121, 145, 0x1600, 4, 0,
            { { "screen-size", "1600" }, { "resolution", "old" }, { "desktop_x", "1600" }, { "desktop_y", "1200" } },
            "Vistrel Q472. V1.45 1600x1200 256 col.", false, false },
        { "16 colours keep the depth keys", 101, 111, 121, 141, 0, 2, 1,
            { { "color-format", "4" }, { "colordepth", "old" }, { "color16format", "old" }, { "dpi", "96" } },
            "Vistrel Q472. V1.45 640x480 16 col.", false, false },
        { "16.7M on 1 MB", 101, 115, 121, 141, 0x112, 1, 0, { { "color-format", "32" }, { "colordepth", "32" } },
            "Vistrel Q472. V1.45 640x480 16.7M col. (1M)", false, false },
        { "16.7M on 3 MB", 101, 115, 121, 141, 0x112, 3, 0, { { "color16format", "old" } },
            "Vistrel Q472. V1.45 640x480 16.7M col. (2M)", false, false },
        { "32K", 102, 113, 122, 142, 0x113, 2, 3, { { "color-format", "15" }, { "color16format", "1" }, { "desktop_x", "800" } },
            "Vistrel Q472. V1.45 800x600 32K col.", true, false },
        { "unlisted mode number", 103, 115, 121, 141, 0, 4, 4, { { "fontsize", "small" } },
            "Vistrel Q472. V1.45 640x480 16 col.", false, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        make_machine({});
        // Files stay on the drive from one case to the next, so one made by an earlier case would
        // spoil the existence checks at the end of the loop.
        std::filesystem::remove(m_dos.c() / "WINDOWS" / "PROGMAN.INI");
        std::filesystem::remove(m_dos.c() / "WINDOWS" / "WIFEMAN.INI");
        // The two desktop keys start at 9, a value that no case expects, so both a deletion and a
        // replacement show.
        put("C/WINDOWS/SYSTEM.INI",
            "[DISPLAY]\r\nresolution=old\r\ncolordepth=old\r\ncolor16format=old\r\ndesktop_x=9\r\ndesktop_y=9\r\n");
        // Must follow make_machine, which resets ModeState to its 800x600 default.
        ModeState.ResolutionID = c.res;
        ModeState.ColorsID = c.colors;
        ModeState.FontID = c.font;
        ModeState.DesktopID = c.desktop;
        ModeState.VesaMode = c.vesa;
        ModeState.MemorySize = c.memory;
        ModeState.JapaneseFlag = c.windows_type == 4;
        vqmode::WindowsType = c.windows_type;
        // A failure here ends the whole test, so the cases after it are not run.
        ASSERT_EQ(vqmode::WriteModeConfiguration(), 1);
        for (auto const& [key, value] : c.display) {
            SCOPED_TRACE(key);
            EXPECT_EQ(read("SYSTEM.INI", "DISPLAY", key), value);
        }
        // The text follows the mode number and not the resolution and colour IDs: the last case
        // has IDs 103 and 115 but mode 0, and is described as 640x480 with 16 colours. For 16.7M
        // colours the memory size matters too, 1 giving (1M) and 3 giving (2M).
        EXPECT_EQ(read("SYSTEM.INI", "boot.description", "display.drv"), c.description);
        // These two entries are the same for every case, even for 1600x1200 or the large font.
        EXPECT_EQ(read("SYSTEM.INI", "s3_24.drv", "WidthXHeight"), "640x480");
        EXPECT_EQ(read("SYSTEM.INI", "s3_24.drv", "FontSize"), "small");
        EXPECT_EQ(m_dos.exists("C/WINDOWS/PROGMAN.INI"), c.progman);
        EXPECT_EQ(m_dos.exists("C/WINDOWS/WIFEMAN.INI"), c.wifeman);
        // Fonts of the other size keep their keys with an empty value.
        EXPECT_EQ(read("WIN.INI", "fonts", c.font == 121 ? "Small Fonts (8514/a res)" : "Small Fonts (VGA res)"), "");
    }
}

// Needs run_program, because both entries contain the program's own path, which is looked up for
// the running task.
TEST_F(ConfigMachine, ASetupRunEndsWithTheStartUpEntries)
{
    put("C/AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    WORD cr52 = 0, cr41 = 0;
    // Neither of the writer's results, so a body that never ran cannot pass for a finished one.
    int result = -1;
    run_program([&] {
        choose_japanese_mode();
        result = vqmode::WriteModeConfiguration();
        // Copied inside the body, since the program's variables belong to its instance and the
        // test cannot read them from outside.
        cr52 = RefreshCR52;
        cr41 = RefreshCR41;
    });
    EXPECT_EQ(result, 1);
    // The old PATH line is kept, and the command follows after one blank line with the CR52 value
    // before CR41. The command text ends in a line end of its own and the writer adds another,
    // hence the two at the end.
    EXPECT_EQ(get("C/AUTOEXEC.BAT"),
        "PATH C:\\DOS\r\n\r\nC:\\WINDOWS\\SYSTEM\\VQ472A.EXE " + std::to_string(cr52) + " " + std::to_string(cr41)
            + "\r\n\r\n");
    // The path stands alone, with no space before it, as there was no earlier value. Its 28
    // characters stay below the 120 at which a message box would appear.
    EXPECT_EQ(read("WIN.INI", "windows", "load"), "C:\\WINDOWS\\SYSTEM\\VQ472A.EXE");
}
