// The COMMAND.COM line for the program's own path: built whole, or not at all when the
// path would not fit the 128-byte line, since a cut path names a different program.
#include "s3/refresh_reapply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ResetCommand, PathIsUsedWholeOrNotAtAll)
{
    // "COMMAND.COM /C " takes 15 of the 128 bytes and the terminator one more.
    struct Case {
        std::size_t length;
        int fits;
    };
    const Case cases[] = { { 1, 1 }, { 25, 1 }, { 111, 1 }, { 112, 1 }, { 113, 0 }, { 127, 0 }, { 300, 0 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.length);
        std::string path = "C:\\WINDOWS\\SYSTEM\\VQ472A.EXE";
        path = path.size() > c.length ? path.substr(path.size() - c.length)
                                      : std::string(c.length - path.size(), 'D') + path;
        char szCommand[RESET_COMMAND_SIZE];
        std::memset(szCommand, 'x', sizeof(szCommand));
        EXPECT_EQ(FormatResetCommand(path.c_str(), szCommand), c.fits);
        if (c.fits)
            EXPECT_EQ(std::string(szCommand), "COMMAND.COM /C " + path);
        else
            EXPECT_STREQ(szCommand, "");
    }
}

}
