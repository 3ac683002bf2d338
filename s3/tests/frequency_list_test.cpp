// The frequency list texts of every resolution and colour pair.
#include "s3/frequency_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins a whole list into one string, so a single comparison covers the count, the texts and their
// order. An empty list gives "". A null text is written as "<null>", since appending a null
// pointer to a std::string is undefined.
std::string joined_list(int res, int colors)
{
    std::string out;
    int n = GetRefreshListCount(res, colors);
    for (int i = 0; i < n; ++i) {
        if (i)
            out += "|";
        char const* text = GetRefreshListText(res, colors, i);
        out += text ? text : "<null>";
    }
    return out;
}

struct ListCase {
    int resolution;
    int colors;
    char const* entries;
};

TEST(FrequencyList, HoldsTheRatesOfEachPairInListOrder)
{
    // Order matters because a rate is chosen by its position: 60 Hz is position 1 in 102/111 but
    // position 0 in 102/113. The lists aren't sorted by rate, as 87 Hz(I) comes before 60 Hz. The
    // last two rows use a colour and a resolution without any list.
    const ListCase cases[] = {
        { 101, 111, "60 Hz" },
        { 101, 112, "60 Hz|72 Hz|75 Hz|85 Hz" },
        { 101, 113, "60 Hz|72 Hz|75 Hz" },
        { 101, 114, "60 Hz|72 Hz|75 Hz" },
        { 101, 115, "60 Hz" },
        { 102, 111, "56 Hz|60 Hz|72 Hz|75 Hz|85 Hz" },
        { 102, 112, "56 Hz|60 Hz|72 Hz|75 Hz|85 Hz" },
        { 102, 113, "60 Hz|72 Hz|75 Hz" },
        { 102, 114, "60 Hz|72 Hz|75 Hz" },
        { 102, 115, "60 Hz|72 Hz|75 Hz" },
        { 103, 111, "87 Hz(I)|60 Hz|70 Hz|75 Hz" },
        { 103, 112, "87 Hz(I)|60 Hz|70 Hz|75 Hz" },
        { 103, 113, "87 Hz(I)" },
        { 103, 114, "87 Hz(I)" },
        { 103, 115, "87 Hz(I)" },
        { 104, 111, "" },
        { 104, 112, "60 Hz" },
        { 104, 113, "" },
        { 104, 115, "" },
        { 105, 111, "87 Hz(I)|60 Hz|72 Hz|75 Hz" },
        { 105, 112, "87 Hz(I)|60 Hz" },
        { 105, 113, "" },
        { 105, 114, "" },
        { 105, 115, "" },
        { 106, 111, "" },
        { 106, 112, "98 Hz(I)" },
        { 106, 114, "" },
        { 102, 116, "" },
        { 107, 112, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resolution << "/" << c.colors);
        EXPECT_EQ(joined_list(c.resolution, c.colors), c.entries);
    }
}

TEST(FrequencyList, PositionsOutsideTheListHaveNoText)
{
    // This list has four entries, so -1 and 4 lie just outside it and 3 is the last one.
    EXPECT_EQ(GetRefreshListText(101, 112, -1), nullptr);
    EXPECT_EQ(GetRefreshListText(101, 112, 4), nullptr);
    EXPECT_STREQ(GetRefreshListText(101, 112, 3), "85 Hz");
    // In an empty list even position 0 has no text.
    EXPECT_EQ(GetRefreshListText(105, 113, 0), nullptr);
}

}
