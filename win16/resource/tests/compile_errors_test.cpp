// Faults in scripts and text tables stop the build with the file and line of the fault.
#include "tools/rc/compiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Feeds small faulty scripts and text tables to the compiler and looks for the place and the
// problem in the error it returns. Each test gets its own temporary directory holding a header and
// an icon picture that some scripts refer to; the directory goes away with the test. Script faults
// pass through compile(), which turns a result into one string to search, while the text table
// test calls its compiler directly. One test compiles a correct script, to show that conditionals
// pick the right branch.
class CompileErrorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so different tests of this fixture running side by
        // side do not overwrite or delete each other's files.
        m_dir = fs::temp_directory_path()
            / ("rc_errors_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        // The header serves the include and macro cases. The picture is wrong on purpose: its
        // third line has three pixels where a row needs 32.
        write("ids.h", "#define IDC_OK 1\n#define TWICE(x) (x * 2)\n");
        write("pic.icon", "k 000000\npixels\nkkk\n");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string write(std::string const& name, std::string const& content)
    {
        // Opening the stream empties an existing file, so table rows can reuse one name. Binary
        // mode keeps the line ends as given, and the temporary stream closes at the end of the
        // statement, before a compiler opens the file.
        auto path = m_dir / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    std::string compile(std::string const& script, int code_page = 1252)
    {
        // Only the system include directory is passed on, so ids.h and pic.icon have to be found
        // beside the script.
        auto path = write("bad.rc", script);
        auto result = rc::compile_resources({ { path, code_page } }, { Q472_SOURCE_DIR "/win16/include" });
        // A failed compile must not hand back part of its resources. If a faulty script does
        // compile, the word returned below matches no expected place and the row fails with a
        // readable message.
        EXPECT_TRUE(result.resources.empty());
        return result.ok ? std::string("compiled") : result.error;
    }

    fs::path m_dir;
};

TEST_F(CompileErrorsTest, ScriptFaultsNameFileLineAndProblem)
{
    struct Row {
        char const* label;
        char const* script;
        int code_page;
        char const* where;
        char const* message;
    };
    Row const rows[] = {
        { "text outside Big5", "S MENU\nBEGIN\n  MENUITEM \"caf\xC3\xA9 \xF0\x9F\x98\x80\", 1\nEND\n", 950,
            "bad.rc:3:", "cannot be written in code page 950" },
        { "Chinese text in a 1252 script", "STRINGTABLE\nBEGIN\n 1, \"\xE7\xB3\xBB\"\nEND\n", 1252,
            "bad.rc:3:", "code page 1252" },
        { "broken UTF-8", "STRINGTABLE\nBEGIN\n 1, \"\xFF\"\nEND\n", 1252, "bad.rc:3:", "cannot be written" },
        { "unknown style name",
            "#include <windows.h>\nD DIALOG 0,0,10,10\nBEGIN\n LTEXT \"a\", 1, 0,0,1,1, WS_NOPE\nEND\n", 1252,
            "bad.rc:4:", "unknown name WS_NOPE" },
        { "unknown control", "D DIALOG 0,0,10,10\nBEGIN\n  SLIDER 1, 0,0,1,1\nEND\n", 1252,
            "bad.rc:3:", "unknown control statement SLIDER" },
        { "missing comma", "D DIALOG 0,0,10 10\nBEGIN\nEND\n", 1252, "bad.rc:1:", "expected a comma" },
        { "unclosed string", "STRINGTABLE\nBEGIN\n 1, \"open\nEND\n", 1252, "bad.rc:3:", "not closed" },
        { "unknown escape", "STRINGTABLE\nBEGIN\n 1, \"C:\\WINDOWS\"\nEND\n", 1252,
            "bad.rc:3:", "unknown escape" },
        { "duplicate resource",
            "M MENU\nBEGIN\n MENUITEM \"a\", 1\nEND\nm MENU\nBEGIN\n MENUITEM \"b\", 2\nEND\n", 1252,
            "bad.rc:5:", "defined twice; the first is at" },
        { "duplicate string", "STRINGTABLE\nBEGIN\n 1, \"a\"\n 1, \"b\"\nEND\n", 1252,
            "bad.rc:4:", "defined twice" },
        { "empty popup", "M MENU\nBEGIN\n POPUP \"p\"\n BEGIN\n END\nEND\n", 1252,
            "bad.rc:3:", "has no items" },
        { "missing include", "#include \"nothere.h\"\n", 1252,
            "bad.rc:1:", "cannot find the included file nothere.h" },
        { "function-like macro", "#include \"ids.h\"\nSTRINGTABLE\nBEGIN\n TWICE(2), \"a\"\nEND\n", 1252,
            "bad.rc:4:", "macro with arguments" },
        { "unterminated if", "#ifdef X\nSTRINGTABLE\nBEGIN\nEND\n", 1252, "bad.rc:1:", "#if without #endif" },
        { "error directive", "#if 1 + 1 == 2\n#error stop here\n#endif\n", 1252,
            "bad.rc:2:", "#error stop here" },
        { "unknown resource type", "X BITMAP \"a.bmp\"\n", 1252,
            "bad.rc:1:", "unknown resource type BITMAP" },
        { "short icon picture", "I ICON \"pic.icon\"\n", 1252, "pic.icon:3:", "32 characters" },
        { "string too long", nullptr, 1252, "bad.rc:1:", "at most 255 bytes" },
        { "id out of range", "D DIALOG 0,0,70000,10\nBEGIN\nEND\n", 1252,
            "bad.rc:1:", "does not fit in 16 bits" },
        { "long accelerator key", "A ACCELERATORS\nBEGIN\n \"ab\", 1\nEND\n", 1252, "bad.rc:3:",
            "one character or ^ and a letter" },
        { "unknown accelerator option", "A ACCELERATORS\nBEGIN\n \"a\", 1, CTRL\nEND\n", 1252, "bad.rc:3:",
            "unknown accelerator option CTRL" },
        { "shift on a character", "A ACCELERATORS\nBEGIN\n \"a\", 1, SHIFT\nEND\n", 1252, "bad.rc:3:",
            "VIRTKEY accelerators only" },
        { "empty accelerator table", "A ACCELERATORS\nBEGIN\nEND\n", 1252, "bad.rc:1:", "has no entries" },
        { "unsupported code page", "STRINGTABLE\nBEGIN\nEND\n", 437, "bad.rc",
            "not one of 1252, 950 and 932" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.label);
        std::string script
            = row.script ? row.script : "STRINGTABLE BEGIN 1, \"" + std::string(256, 'a') + "\" END\n";
        std::string error = compile(script, row.code_page);
        EXPECT_NE(error.find(row.where), std::string::npos) << error;
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
}

TEST_F(CompileErrorsTest, ConditionalsAndHeaderDefinesSelectWhatCompiles)
{
    // A wrongly evaluated condition reaches an #error line, so the compile fails with a text that
    // tells which condition went wrong. The #error lines in skipped branches must have no effect.
    auto path = write("good.rc",
        "#include <windows.h>\n#include \"ids.h\"\n#define CHOSE 2\n"
        "#if defined(IDC_OK) && CHOSE == 2\nSTRINGTABLE BEGIN IDC_OK, \"yes\" END\n#else\n#error wrong "
        "branch\n#endif\n"
        "#ifndef IDC_OK\n#error not defined\n#endif\n");
    auto result = rc::compile_resources({ { path, 1252 } }, { Q472_SOURCE_DIR "/win16/include" });
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.resources.size(), 1u);
    // Type 6 is a string table. String 1 falls in block 1 / 16 + 1 = 1, which holds strings 0 to
    // 15, each behind a length byte. String 0 is absent and takes one zero byte, so byte 1 is the
    // length of "yes", 3.
    EXPECT_EQ(result.resources[0].type, 6);
    EXPECT_EQ(result.resources[0].id, 1);
    EXPECT_EQ(result.resources[0].data[1], 3);
}

TEST_F(CompileErrorsTest, TextTableFaultsNameFileAndLine)
{
    struct Row {
        char const* label;
        char const* content;
        char const* where;
        char const* message;
    };
    Row const rows[] = {
        { "not convertible", "[932]\nA = \"\xE7\xB8\xBD\xE2\x82\xAC\xF0\x9F\x98\x80\"\n",
            "x.texts:2:", "code page 932" },
        { "bad code page", "ok = \"a\"\n[437]\n", "x.texts:2:", "not one of" },
        { "bad name", "9lives = \"a\"\n", "x.texts:1:", "not a valid C name" },
        { "duplicate", "A = \"a\"\n[950]\nA = \"b\"\n", "x.texts:3:", "defined twice; the first is at" },
        { "missing quotes", "A = hello\n", "x.texts:1:", "double quotes" },
        { "lone backslash", "A = \"C:\\DOS\"\n", "x.texts:1:", "unknown escape" },
        { "no equals", "just words\n", "x.texts:1:", "NAME = \"text\"" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.label);
        auto path = write("x.texts", row.content);
        auto result = rc::compile_texts({ path });
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.texts.empty());
        EXPECT_NE(result.error.find(row.where), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(row.message), std::string::npos) << result.error;
    }
}
