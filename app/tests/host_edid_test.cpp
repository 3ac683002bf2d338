// edid --from-host and new --edid-from-host over a made-up DRM connector tree: the first
// connected monitor, one named, and a clear failure listing what was found.
#include "testsupport/built_tool.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Builds a small tree of connector folders, each with a status and usually an edid file, points
// the tool at it through Q472_DRM_ROOT and compares the machine's monitor.edid with the bytes
// planted. The fixture makes a machine first, so a test sees either a replaced EDID or one left as
// it was. Connectors must be written before the tool runs, since each run gets the tree as it
// stands then.
struct Run {
    int exit_code;
    std::string out;
};

// Single quotes keep the shell from splitting a path at spaces; a path that itself holds a single
// quote would break out of them.
std::string q(fs::path const& p) { return "'" + p.string() + "'"; }

Run q472(fs::path const& drm, fs::path const& machine, std::string const& args)
{
    auto r = q472_testing::run_tool_merged(machine, args, "Q472_DRM_ROOT=" + q(drm));
    return { r.status, r.out };
}

// One 128-byte block whose bytes sum to 0 modulo 256, as an EDID checksum requires. For tag 0x11
// the first 127 bytes sum to 1530 + 119 * 17 = 3553, which leaves 225, so the last byte becomes
// 31.
std::string edid_block(unsigned char tag)
{
    // The length 8 is needed because the header starts with a zero byte, where a plain literal
    // would end.
    std::string b = std::string("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8) + std::string(120, static_cast<char>(tag));
    unsigned sum = 0;
    for (size_t i = 0; i < 127; ++i)
        sum += static_cast<unsigned char>(b[i]);
    // The outer modulo turns 256 into 0 when the sum is already a multiple of 256.
    b[127] = static_cast<char>((256 - sum % 256) % 256);
    return b;
}

class HostEdid : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<q472_testing::ScratchDir>("drm");
        m_tmp = m_scratch->path();
        ASSERT_EQ(q472(drm(), machine(), "new").exit_code, 0);
    }

    fs::path drm() const { return m_tmp / "drm"; }
    fs::path machine() const { return m_tmp / "m"; }
    void connector(std::string const& name, std::string const& status, std::string const& edid)
    {
        fs::create_directories(drm() / name);
        std::ofstream(drm() / name / "status") << status << "\n";
        std::ofstream(drm() / name / "edid", std::ios::binary) << edid;
    }
    std::string machine_edid() const
    {
        std::ifstream in(machine() / "monitor.edid", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<q472_testing::ScratchDir> m_scratch;
    fs::path m_tmp;
};

}

TEST_F(HostEdid, TakesTheFirstConnectedMonitorOrTheNamedOne)
{
    connector("card0-DP-1", "disconnected", "");
    connector("card0-HDMI-A-1", "connected", edid_block(0x11));
    // Two blocks, so a copy that stops after the first 128 bytes fails the comparison.
    connector("card1-VGA-1", "connected", edid_block(0x22) + edid_block(0x33));
    fs::create_directories(drm() / "version"); // no connector: no status file

    struct Case {
        std::string args;
        std::string edid;
    };
    // Neighbouring cases expect different EDIDs, so a command that writes nothing cannot pass on
    // the result of the one before. A connector is named with or without its card prefix.
    Case const cases[] = {
        { "edid --from-host", edid_block(0x11) },
        { "edid --from-host card1-VGA-1", edid_block(0x22) + edid_block(0x33) },
        { "edid --from-host HDMI-A-1", edid_block(0x11) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = q472(drm(), machine(), c.args);
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(machine_edid(), c.edid);
    }
    fs::path other = m_tmp / "other";
    auto r = q472(drm(), other, "new --edid-from-host card1-VGA-1");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    std::ifstream in(other / "monitor.edid", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
        edid_block(0x22) + edid_block(0x33));
}

TEST_F(HostEdid, NoUsableMonitorFailsListingWhatWasFound)
{
    connector("card0-DP-1", "disconnected", "");
    connector("card0-HDMI-A-1", "connected", "");
    // Shorter than one 128-byte block, so it cannot be a whole EDID.
    connector("card0-eDP-1", "connected", std::string(100, 'x'));
    // A special file in the place of edid is never read.
    fs::create_directories(drm() / "card0-VGA-1");
    std::ofstream(drm() / "card0-VGA-1" / "status") << "connected\n";
    fs::create_symlink("/dev/zero", drm() / "card0-VGA-1" / "edid");
    // A failed command must leave these bytes alone, even new --force, which is asked to replace
    // the machine.
    std::string const before = machine_edid();

    for (std::string args : { "edid --from-host", "edid --from-host DP-1", "new --force --edid-from-host" }) {
        SCOPED_TRACE(args);
        auto r = q472(drm(), machine(), args);
        EXPECT_EQ(r.exit_code, 1);
        for (char const* found : { "card0-DP-1 (disconnected)", "card0-HDMI-A-1 (connected, no EDID)",
                 "card0-eDP-1 (connected, EDID of 100 bytes)", "card0-VGA-1 (connected, no EDID)" })
            EXPECT_NE(r.out.find(found), std::string::npos) << r.out;
        EXPECT_EQ(machine_edid(), before);
    }
    // This folder is never created, so the tool meets a root that does not exist.
    auto empty = q472(m_tmp / "nothing", machine(), "edid --from-host");
    EXPECT_EQ(empty.exit_code, 1);
    EXPECT_NE(empty.out.find("found: no connectors"), std::string::npos) << empty.out;
}
