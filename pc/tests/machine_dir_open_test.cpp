// Opening a machine directory that is not one: the message names the path, what is wrong,
// and the command that makes a machine there.
#include "pc/machine_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <random>

namespace pc::test {
namespace {

    namespace fs = std::filesystem;

    // Opens machine directories that are broken in various ways and checks the error text as well
    // as the refusal. Each test gets its own scratch directory under the system's temporary path,
    // with a random number in the name to keep runs apart, and TearDown() deletes the whole tree
    // even when an assertion has ended the test early. Problems with the directory or its settings
    // are expected from MachineDir::open(), while unusable EDID and CMOS files are reported later,
    // by make_machine().
    class MachineDirOpen : public testing::Test {
    protected:
        void SetUp() override
        {
            std::random_device rd;
            m_scratch = fs::temp_directory_path() / ("q472-pc-open-" + std::to_string(rd()));
            fs::create_directories(m_scratch);
        }
        void TearDown() override { fs::remove_all(m_scratch); }

        fs::path m_scratch;
    };

    TEST_F(MachineDirOpen, NotAMachineDirectoryIsExplainedWithTheFix)
    {
        fs::path const missing = m_scratch / "missing";
        fs::path const file = m_scratch / "file";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is opened as a machine.
        std::ofstream(file) << "x";
        fs::path const empty = m_scratch / "empty";
        fs::create_directories(empty);
        struct Case {
            fs::path root;
            std::string says;
        } const cases[] = {
            { missing,
                missing.string() + ": no such machine directory (make one with 'q472 --machine "
                    + missing.string() + " new')" },
            { file, file.string() + ": is not a directory" },
            { empty,
                empty.string()
                    + ": not a machine directory, it has no machine.ini (make one with 'q472 --machine "
                    + empty.string() + " new')" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.root.string());
            std::string error;
            EXPECT_FALSE(MachineDir::open(c.root, error));
            // Only the start of the message is compared, so more text may follow it.
            EXPECT_EQ(error.substr(0, c.says.size()), c.says);
        }
    }

    TEST_F(MachineDirOpen, TheMonitorEdidIsAFileOfTheMachineDirectory)
    {
        fs::path const root = m_scratch / "pc";
        std::string error;
        ASSERT_TRUE(MachineDir::create(root, Profile {}, {}, error)) << error;
        // The values try a parent path, an absolute path, a backslash separator and the bare
        // parent name.
        for (char const* value : { "../outside.bin", "/etc/passwd", "sub\\x.bin", ".." }) {
            SCOPED_TRACE(value);
            // This replaces the whole settings file, leaving the EDID entry as its only setting.
            std::ofstream(root / "machine.ini") << "[monitor]\nedid=" << value << "\n";
            EXPECT_FALSE(MachineDir::open(root, error));
            // The message must quote the section, key and value, so the user can find the entry.
            EXPECT_NE(error.find(std::string("[monitor] edid=") + value + " is not valid"), std::string::npos)
                << error;
        }
        // The word none is accepted as a value, and the same directory then opens.
        std::ofstream(root / "machine.ini") << "[monitor]\nedid=none\n";
        EXPECT_TRUE(MachineDir::open(root, error)) << error;
    }

    // A machine file that is there but is no regular file (a directory, a FIFO) is refused by
    // name, never read (a FIFO would block) nor taken for a missing one; a missing EDID or
    // CMOS is a monitor without DDC or a flat battery.
    TEST_F(MachineDirOpen, AMachineFileThatIsNoRegularFileIsRefusedByName)
    {
        fs::path const root = m_scratch / "pc";
        std::string error;
        ASSERT_TRUE(MachineDir::create(root, Profile {}, {}, error)) << error;
        std::ofstream(root / "machine.ini") << "[monitor]\nedid=monitor.edid\n";
        // With cmos.bin removed and no monitor.edid present, the block below shows that missing
        // files do not stop the machine from being made.
        fs::remove_all(root / "cmos.bin");
        {
            auto dir = MachineDir::open(root, error);
            ASSERT_TRUE(dir) << error;
            EXPECT_TRUE(dir->make_machine(error)) << error;
        }
        struct Case {
            char const* file;
            bool fifo;
        } const cases[] = { { "monitor.edid", false }, { "monitor.edid", true }, { "cmos.bin", false },
            { "cmos.bin", true } };
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (c.fifo ? " as a FIFO" : " as a directory"));
            if (c.fifo)
                ASSERT_EQ(::mkfifo((root / c.file).c_str(), 0644), 0);
            else
                fs::create_directories(root / c.file);
            // Opening still succeeds with the bad file in place; the refusal has to come from
            // make_machine().
            auto dir = MachineDir::open(root, error);
            ASSERT_TRUE(dir) << error;
            // Clearing the text ensures that the path found below comes from this call and not
            // from an earlier message.
            error.clear();
            EXPECT_FALSE(dir->make_machine(error));
            EXPECT_NE(error.find((root / c.file).string()), std::string::npos) << error;
            // The next row may create something else under the same name, and mkfifo fails if the
            // path already exists.
            fs::remove_all(root / c.file);
        }
    }

}
}
