// machine.ini's CMOS memory size reaches cmos.bin at each power-on of the PC, and only then:
// the battery keeps the bytes of the last power-on while the machine stays on.
#include "testsupport/built_tool.h"

#include <string>

namespace {

using namespace q472_testing;

class CmosPowerOn : public ToolFixture {
protected:
    void set_memory_mb(unsigned mb)
    {
        fs::path ini = machine() / "machine.ini";
        std::string text = read_text(ini);
        auto at = text.find("memory_mb=");
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, text.find('\n', at) - at, "memory_mb=" + std::to_string(mb));
        write_text(ini, text);
    }

    // Extended memory in KB as the POST left it in bytes 17h/18h, and as counted in 30h/31h.
    std::pair<unsigned, unsigned> cmos_kb() const
    {
        std::string b = read_text(machine() / "cmos.bin");
        EXPECT_EQ(b.size(), 128u);
        if (b.size() != 128)
            return {};
        auto word = [&](int low) {
            return static_cast<unsigned char>(b[low]) | static_cast<unsigned char>(b[low + 1]) << 8;
        };
        // The checksum over 10h-2Dh is kept in step with the memory bytes.
        unsigned sum = 0;
        for (int i = 0x10; i <= 0x2D; ++i)
            sum += static_cast<unsigned char>(b[i]);
        unsigned stored = static_cast<unsigned char>(b[0x2E]) * 256u + static_cast<unsigned char>(b[0x2F]);
        EXPECT_EQ(stored, sum);
        return { static_cast<unsigned>(word(0x17)), static_cast<unsigned>(word(0x30)) };
    }
};

TEST_F(CmosPowerOn, MemorySizeFollowsMachineIniAtTheNextPowerOn)
{
    struct Step {
        unsigned memory_mb;
        char const* command;
        unsigned kb;
    };
    // The new machine is off: the first command of each kind powers it on. While it stays on,
    // a changed size waits for the next power-on, which boot always is.
    const Step steps[] = {
        { 8, "regs", 7 * 1024 },
        { 32, "dos VER", 7 * 1024 },
        { 32, "boot --headless", 31 * 1024 },
        { 4, "monitor-info", 31 * 1024 },
        { 4, "boot --headless", 3 * 1024 },
        { 63, "boot --headless", 62 * 1024 },
    };
    for (auto const& s : steps) {
        SCOPED_TRACE(std::string(s.command) + " with memory_mb=" + std::to_string(s.memory_mb));
        set_memory_mb(s.memory_mb);
        ToolRun r = q472(s.command);
        ASSERT_EQ(r.status, 0) << r.err;
        auto [post, found] = cmos_kb();
        EXPECT_EQ(post, s.kb);
        EXPECT_EQ(found, s.kb);
    }

    // A machine made anew with another size starts from it, with the old cmos.bin replaced.
    ASSERT_EQ(q472("new --force --cmos-mb 24").status, 0);
    ASSERT_EQ(q472("dos VER").status, 0);
    EXPECT_EQ(cmos_kb().first, 23u * 1024);
}

}
