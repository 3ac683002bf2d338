// The regs and monitor-info commands, run as the built tool on a fresh machine.
#include "testsupport/built_tool.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace q472_testing;

// Runs the built tool as a user would and compares its exit status and text with exact
// expectations. Monitor data comes from small files made by edid_block and stored with write_file,
// or from the machine's own configuration, which one test edits between runs. The edition tests
// first install the utilities through a script, because the report's caption depends on what that
// installation wrote.
class AdapterCommands : public ToolFixture {
protected:
    fs::path write_file(char const* name, std::vector<unsigned char> const& bytes)
    {
        fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
};

// Builds a 128-byte EDID base block. With features 0xA0 (stand-by and power-off) and est1 0x21
// (640x480 and 800x600 at 60 Hz) it describes the monitor whose report the tests below spell out.
std::vector<unsigned char> edid_block(unsigned char features, unsigned char est1)
{
    // The EDID header is 00, six bytes of FF, then 00; the zero fill already supplies both ends.
    std::vector<unsigned char> b(128, 0);
    for (int i = 1; i < 7; ++i)
        b[i] = 0xFF;
    b[24] = features;
    b[35] = est1;
    // One standard timing: (0x81 + 31) * 8 = 1280 pixels wide, and 0x80 means a 5:4 shape, so 1024
    // lines, at 60 + 0 Hz.
    b[38] = 0x81;
    b[39] = 0x80;
    // The last byte makes the whole block add up to 0 modulo 256, so it must be computed after the
    // other fields are set. For 0xA0 and 0x21 the sum is 1980, the checksum 0x44, and the total
    // 2048.
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += b[i];
    b[127] = static_cast<unsigned char>(-sum);
    return b;
}

TEST_F(AdapterCommands, RegsPrintsNineRegistersAndTwentyRates)
{
    ToolRun r = q472("regs");
    ASSERT_EQ(r.status, 0);
    auto lines = lines_of(r.out);
    // Nine registers and twenty rates. This is an ASSERT because the fixed indexes below would run
    // past a shorter list.
    ASSERT_EQ(lines.size(), 29u);
    const char* names[] = { "CR30", "CR2E", "CR36", "CR38", "CR39", "CR41", "CR52", "CR55", "CR5C" };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(lines[i]);
        // Four characters of name, a space and two upper-case hex digits, as in "CR30 E1".
        ASSERT_EQ(lines[i].size(), 7u);
        EXPECT_EQ(lines[i].substr(0, 5), std::string(names[i]) + " ");
        EXPECT_EQ(lines[i].find_first_not_of("0123456789ABCDEF", 5), std::string::npos);
    }
    EXPECT_EQ(lines[0], "CR30 E1");
    EXPECT_EQ(lines[1], "CR2E 10");
    EXPECT_EQ(lines[3], "CR38 00") << "the chip is found locked after power-on";
    // The rates follow the registers, so index 9 is the first of them and 28 the last.
    EXPECT_EQ(lines[9], "640x480 16 60 Hz");
    EXPECT_EQ(lines[14], "800x600 16 56 Hz");
    EXPECT_EQ(lines[19], "1024x768 16 87 Hz(I)");
    EXPECT_EQ(lines[28], "1280x1024 16.7M -");
}

TEST_F(AdapterCommands, MonitorInfoReportsTheEdidOfAFile)
{
    auto good = edid_block(0xA0, 0x21);
    std::vector<unsigned char> long_file = good;
    // Bytes after the first 128 must not change the report.
    long_file.resize(300, 0x00);
    auto bad_sum = good;
    // One flipped bit makes the sum 1 modulo 256. The file is still long enough to be read, so the
    // tool answers as for a monitor without DDC, with status 1.
    bad_sum[60] ^= 1;
    // One byte short of a block counts as an unusable file instead: status 2 and nothing on
    // standard output, the same status as for a missing file.
    std::vector<unsigned char> short_file(good.begin(), good.begin() + 127);
    struct Case {
        char const* name;
        std::vector<unsigned char> bytes;
        int status;
        char const* out;
    };
    const Case cases[] = {
        { "good.bin", good, 0,
            "Monitor Information\nDPMS Supported: Stand-by Power-off.\nSupport Timing:\n\t640x480 60Hz\n"
            "\t800x600 60Hz\n\t1280x1024 60Hz\n" },
        { "long.bin", long_file, 0,
            "Monitor Information\nDPMS Supported: Stand-by Power-off.\nSupport Timing:\n\t640x480 60Hz\n"
            "\t800x600 60Hz\n\t1280x1024 60Hz\n" },
        { "badsum.bin", bad_sum, 1, "Monitor Information\nThis monitor does not support DDC.\n" },
        { "short.bin", short_file, 2, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path p = write_file(c.name, c.bytes);
        ToolRun r = q472("monitor-info --edid '" + p.string() + "'");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
    }
    EXPECT_EQ(q472("monitor-info --edid '" + (m_dir / "missing.bin").string() + "'").status, 2);
}

TEST_F(AdapterCommands, MonitorInfoReadsTheMachinesMonitor)
{
    ToolRun r = q472("monitor-info");
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 can match at the start alone, so this is a prefix test. The timings
    // are left open, as they depend on the machine's monitor.
    EXPECT_EQ(r.out.rfind("Monitor Information\nDPMS Supported:", 0), 0u) << r.out;
    EXPECT_EQ(r.out.back(), '\n');
}

// The box speaks the language the installer chose for the machine (SYSTEM.INI WindowsType,
// written by the edition button), as the setup program's DDC button shows it; the report
// itself stays English.
TEST_F(AdapterCommands, MonitorInfoCaptionAndNoDdcTextFollowTheInstalledEdition)
{
    const std::string english_caption = "Monitor Information";
    const std::string english_no_ddc = "This monitor does not support DDC.";
    const std::string chinese_caption = "顯示器資訊";
    const std::string chinese_no_ddc = "這是一部舊型顯示器,並不支援 VESA DDC.";
    struct Case {
        char const* edition;
        char const* button;
        char const* windows_type;
        std::string caption;
        std::string no_ddc;
    };
    // Chinese is the one edition with its own texts; the Japanese row pins that it falls back to
    // English.
    const Case cases[] = {
        { "us", "240", "0", english_caption, english_no_ddc },
        { "de", "241", "1", english_caption, english_no_ddc },
        { "zh", "242", "2", chinese_caption, chinese_no_ddc },
        { "wfw", "243", "3", english_caption, english_no_ddc },
        { "ja", "244", "4", english_caption, english_no_ddc },
    };
    // Taken once for all passes, which relies on machine() naming the same folder after each
    // new_machine call.
    fs::path ini = machine() / "machine.ini";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.edition);
        new_machine(c.edition);
        // The first click presses the edition's button, which decides the WindowsType value
        // checked next.
        ToolRun installed = q472("install --script '"
            + write_script(std::string("click ") + c.button + "\nclick 203\nanswer ok\n").string() + "'");
        ASSERT_EQ(installed.status, 0) << installed.err;
        // The line end is part of the search, so that a longer number starting with the same digit
        // does not match.
        ASSERT_NE(read_text(machine() / "C" / "WINDOWS" / "SYSTEM.INI")
                      .find(std::string("WindowsType=") + c.windows_type + "\r\n"),
            std::string::npos);

        ToolRun report = q472("monitor-info");
        EXPECT_EQ(report.status, 0) << report.err;
        EXPECT_EQ(report.out.rfind(c.caption + "\nDPMS Supported:", 0), 0u) << report.out;

        // A monitor without DDC, then one whose clock line is stuck so that the line test fails.
        std::string text = read_text(ini);
        std::string no_monitor = text;
        // 17 is the length of "edid=monitor.edid". If the entry were absent, find would return
        // npos and replace would throw.
        no_monitor.replace(no_monitor.find("edid=monitor.edid"), 17, "edid=none");
        write_text(ini, no_monitor);
        ToolRun silent = q472("monitor-info");
        EXPECT_EQ(silent.status, 1);
        EXPECT_EQ(silent.out, c.caption + "\n" + c.no_ddc + "\n");

        // Starts again from the original text, so the monitor is back and the stuck line is the
        // sole difference.
        std::string stuck = text;
        stuck.replace(stuck.find("edid=monitor.edid"), 17, "edid=monitor.edid\nfault=scl-stuck-high");
        write_text(ini, stuck);
        ToolRun stuck_run = q472("monitor-info");
        EXPECT_EQ(stuck_run.status, 1);
        EXPECT_EQ(stuck_run.out, c.caption + "\n" + c.no_ddc + "\n");
        // Standard output and status equal those of the missing monitor; the message on standard
        // error is what tells the two apart.
        EXPECT_NE(stuck_run.err.find("DDC line test failed"), std::string::npos) << stuck_run.err;
    }
}

// Without a machine's drive C there is no edition to follow: a monitor file alone is
// reported in English, whatever machine would otherwise be used.
TEST_F(AdapterCommands, MonitorInfoOfAFileIsEnglish)
{
    // The Chinese edition is installed on purpose: a plain monitor-info would print the Chinese
    // caption here, so an English one shows that --edid ignores the machine.
    new_machine("zh");
    ASSERT_EQ(
        q472("install --script '" + write_script("click 242\nclick 203\nanswer ok\n").string() + "'").status,
        0);
    fs::path p = write_file("good.bin", edid_block(0xA0, 0x21));
    ToolRun r = q472("monitor-info --edid '" + p.string() + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Monitor Information\n", 0), 0u) << r.out;
}

}
