// LoadString: string table blocks of 16, truncation to the buffer, missing strings.
#include "fixture_module.h"

#include "fixtures/ids.h"

#include <cstring>

// Calls LoadString with buffers of different sizes and checks the returned count, the text and the
// bytes that must stay untouched. The two tests separate an empty string in an existing block,
// which still writes a terminator, from a string that cannot be found, which writes nothing.
class LoadStringTest : public FixtureModule { };

TEST_F(LoadStringTest, CopiesWhatFitsAndReturnsTheBytesCopied)
{
    struct Row {
        UINT id;
        int buffer;
        int result;
        char const* text;
    };
    // The size includes the terminator: "One" fits in 4 bytes, but 3 bytes leave room for "On" and
    // a result of 2.
    Row const rows[] = {
        { 1, 16, 3, "One" },
        { 1, 4, 3, "One" },
        { 1, 3, 2, "On" },
        { 1, 1, 0, "" },
        { 2, 64, 39, "Two with \"quotes\" and a \"doubled\" quote" },
        { IDS_FIRST, 64, 18, "First of block two" },
        { IDS_LAST, 5, 4, "Last" },
        { 40, 16, 0, "" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.id);
        SCOPED_TRACE(row.buffer);
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadString(FixtureInstance, row.id, buffer, row.buffer), row.result);
        EXPECT_STREQ(buffer, row.text);
        // The byte just past the stated size must keep its filler. The array's 80 bytes exceed the
        // largest size, 64, so the index stays inside.
        EXPECT_EQ(buffer[row.buffer], 'x');
    }
}

TEST_F(LoadStringTest, MissingStringsReturnZeroAndLeaveTheBufferAlone)
{
    struct Row {
        char const* label;
        HINSTANCE instance;
        UINT id;
    };
    Row const rows[] = {
        { "no such block", FixtureInstance, 500 },
        { "unknown instance", 0x999, 1 },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.label);
        char buffer[8] = "keep";
        int result = LoadString(row.instance, row.id, buffer, sizeof buffer);
        EXPECT_EQ(result, 0);
        EXPECT_STREQ(buffer, "keep");
    }
    char buffer[4] = "abc";
    // With a size of 0 there is no room even for a terminator.
    EXPECT_EQ(LoadString(FixtureInstance, 1, buffer, 0), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(LoadString(FixtureInstance, 1, nullptr, 10), 0);
}
