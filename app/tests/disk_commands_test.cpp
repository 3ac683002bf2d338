// q472 disk run as a program: the floppy list, inserting by id or label, ejecting, and the
// state it leaves in state.ini.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string q472()
{
    if (char const* bin = std::getenv("Q472_BIN"))
        return bin;
    return Q472_BINARY_DIR "/q472";
}

struct Run {
    int exit_code;
    std::string out;
};

Run run(fs::path const& machine, std::string const& args)
{
    std::string cmd = "'" + q472() + "' --machine '" + machine.string() + "' " + args + " 2>/dev/null";
    Run r { -1, {} };
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        r.out += buf;
    int status = ::pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class DiskCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "q472-disk-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_tmp = tmpl;
        m_machine = m_tmp / "m";
        ASSERT_EQ(run(m_machine, "new").exit_code, 0);
        for (auto [id, label] :
            { std::pair { "zz-one", "Test Disk One" }, std::pair { "zz-two", "Test Disk Two" } }) {
            fs::create_directories(m_machine / "floppies" / id);
            std::ofstream(m_machine / "floppies" / id / ".label") << label << "\n";
        }
    }
    void TearDown() override { fs::remove_all(m_tmp); }

    std::string line_of(std::string const& id)
    {
        auto out = run(m_machine, "disk list").out;
        auto at = out.find(id + "\t");
        return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
    }

    fs::path m_tmp;
    fs::path m_machine;
};

}

TEST_F(DiskCommand, ListsEachFloppyWithLabelAndDrive)
{
    EXPECT_EQ(line_of("zz-one"), "zz-one\tTest Disk One\t-");
    EXPECT_EQ(line_of("utility"), "utility\tVistrel Q472 Utility and Driver Disk\tA:");
}

TEST_F(DiskCommand, InsertByIdOrLabelAndEject)
{
    struct Step {
        char const* args;
        int exit_code;
        char const* one;
        char const* two;
    } const steps[] = {
        { "disk insert zz-one", 0, "A:", "-" },
        { "disk insert test disk two B:", 0, "A:", "B:" },
        { "disk insert Test Disk Two", 0, "-", "A:" },
        { "disk eject A:", 0, "-", "-" },
        { "disk insert 'Test Disk Three'", 1, "-", "-" },
        { "disk insert zz-one C:", 1, "-", "-" },
        { "disk eject C:", 2, "-", "-" },
        { "disk spin", 2, "-", "-" },
    };
    for (auto const& s : steps) {
        SCOPED_TRACE(s.args);
        EXPECT_EQ(run(m_machine, s.args).exit_code, s.exit_code);
        EXPECT_EQ(line_of("zz-one"), std::string("zz-one\tTest Disk One\t") + s.one);
        EXPECT_EQ(line_of("zz-two"), std::string("zz-two\tTest Disk Two\t") + s.two);
    }
}
