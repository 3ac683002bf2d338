// The script reader: every command's arguments, texts taken as they stand, and the
// whole-script check with the file and line of the first error.
#include "app/script.h"

#include <gtest/gtest.h>

using namespace app::script;

// The script text has 24 lines. Its two comments and the blank line give no step, which leaves the
// 21 counted below. The checks go by position, so a command added in the middle shifts the index
// of those after it.
TEST(Script, ReadsEveryCommandShape)
{
    std::string error;
    auto s = parse("# a comment\n"
                   "\n"
                   "click 101\n"
                   "dblclick class:Button#2\n"
                   "click-at 10 -5\n"
                   "drag 1 2 3 4\n"
                   "key SHIFT+TAB\n"
                   "key alt+f4\n"
                   "type  two  spaces\n"
                   "select 301 3\n"
                   "answer yes\n"
                   "insert-disk Windows 3.1 (U.S.) disk #2 B:\n"
                   "insert-disk us-disk2\n"
                   "eject-disk B:\n"
                   "expect-box Restart Windows now?\\nReally\n"
                   "expect-list 301 60 Hz|72 Hz|87 Hz(I)\n"
                   "expect-selected class:ComboBox -1\n"
                   "expect-dpms standby\n"
                   "wait idle\n"
                   "wait 1500\n"
                   "screenshot out/a.png\n"
                   "close\n"
                   "   # indented comment\n"
                   "expect-text 240 C:\\WINDOWS\\SYSTEM # not a comment",
        "t.q472", error);
    ASSERT_TRUE(s) << error;
    auto const& st = s->steps;
    ASSERT_EQ(st.size(), 21u);
    EXPECT_EQ(st[0].op, Op::Click);
    EXPECT_EQ(st[0].target.id, 101);
    EXPECT_EQ(st[0].line, 3);
    EXPECT_EQ(st[1].target.class_name, "Button");
    EXPECT_EQ(st[1].target.index, 2);
    EXPECT_EQ(st[2].numbers, (std::vector<long> { 10, -5 }));
    EXPECT_EQ(st[3].numbers.size(), 4u);
    EXPECT_TRUE(st[4].key.shift);
    EXPECT_EQ(st[4].key.vk, 0x09);
    EXPECT_TRUE(st[5].key.alt);
    EXPECT_EQ(st[5].key.vk, 0x73);
    // One space ends the command word; the second one already belongs to the text.
    EXPECT_EQ(st[6].text, " two  spaces");
    EXPECT_EQ(st[7].numbers, (std::vector<long> { 3 }));
    EXPECT_EQ(st[8].text, "yes");
    EXPECT_EQ(st[9].text, "Windows 3.1 (U.S.) disk #2");
    EXPECT_EQ(st[9].drive, "B:");
    // With no drive given, insert-disk takes A:, while the step before had its trailing B: split
    // off the label.
    EXPECT_EQ(st[10].drive, "A:");
    EXPECT_EQ(st[11].drive, "B:");
    // The script holds a backslash and an n here, and the reader turns the pair into a line feed.
    EXPECT_EQ(st[12].text, "Restart Windows now?\nReally");
    EXPECT_EQ(st[13].list, (std::vector<std::string> { "60 Hz", "72 Hz", "87 Hz(I)" }));
    EXPECT_EQ(st[14].numbers, (std::vector<long> { -1 }));
    EXPECT_EQ(st[15].text, "standby");
    EXPECT_EQ(st[16].op, Op::WaitIdle);
    EXPECT_EQ(st[17].op, Op::WaitMs);
    EXPECT_EQ(st[17].numbers, (std::vector<long> { 1500 }));
    EXPECT_EQ(st[18].text, "out/a.png");
    EXPECT_EQ(st[19].op, Op::Close);
    EXPECT_EQ(st[19].text, "");
    // A hash mark inside a text stays in it, unlike the ones that open a line, and a backslash
    // that starts no known escape is kept. This last line also has no newline after it.
    EXPECT_EQ(st[20].text, "C:\\WINDOWS\\SYSTEM # not a comment");
}

TEST(Script, RejectsBadLinesWithFileAndLine)
{
    struct Row {
        char const* line;
        // A fragment of the message, so the wording around it is free to change.
        char const* why;
    } rows[] = {
        { "clik 1", "unknown command 'clik'" },
        { "click", "one control" },
        { "click class:", "one control" },
        { "click class:Button#x", "one control" },
        { "click 1 2", "one control" },
        { "click-at 1", "two screen coordinates" },
        { "drag 1 2 3", "four screen coordinates" },
        { "key WIN+A", "one key name" },
        { "key F13", "one key name" },
        { "key SHIFT+SHIFT+ENTER", "one key name" },
        { "key CTRL+", "one key name" },
        { "select 3", "entry index" },
        { "select 3 -1", "entry index" },
        { "answer maybe", "yes, no, ok or cancel" },
        { "eject-disk C:", "nothing, A: or B:" },
        { "insert-disk", "disk ID or label" },
        { "expect-dpms asleep", "on, standby, suspend or off" },
        { "wait soon", "'idle' or a number" },
        { "wait -5", "'idle' or a number" },
        { "screenshot shot.bmp", "ending in .png" },
        { "type", "needs a text" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.line);
        std::string error;
        auto s = parse(std::string("wait idle\n") + row.line + "\nwait idle\n", "x.q472", error);
        EXPECT_FALSE(s);
        // With position 0, rfind can match at the very start only, which makes this a prefix test.
        EXPECT_EQ(error.rfind("x.q472:2: ", 0), 0u) << error;
        EXPECT_NE(error.find(row.why), std::string::npos) << error;
    }
}

TEST(Script, EscapesRoundTrip)
{
    EXPECT_EQ(unescape("a\\nb\\tc\\x"), "a\nb\tc\\x");
    // The carriage return is dropped, so CR LF becomes one \n and unescape cannot bring the CR
    // back.
    EXPECT_EQ(escape("a\r\nb\tc"), "a\\nb\\tc");
    std::string error;
    EXPECT_FALSE(load("no/such/script.q472", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}
