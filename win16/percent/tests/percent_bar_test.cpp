// PERCENT.DLL's bar: the class exists for every task while the library is loaded, a bar
// keeps the low byte of message 1026 as its percentage, and the done part is that share
// of the bar's width.
#include "win16/kernel/module_stub.h"
#include "win16/kernel/tests/kernel_dos_fixture.h"
#include "win16/percent/percent.h"

#include <gtest/gtest.h>

namespace {

using win16::percent::ClassName;
using win16::percent::SetPercentMessage;

class PercentLibrary : public win16::testing::KernelDos, public ::testing::Test {
protected:
    PercentLibrary()
    {
        win16::kernel::register_module(win16::percent::PercentModule);
        auto stub = win16::make_module_stub(win16::percent::ModuleName, 128);
        put("C/WINDOWS/PERCENT.DLL", std::string(stub.begin(), stub.end()));
    }
};

TEST(PercentBar, DoneWidthIsTheShareOfTheWidthHeldWithinTheBar)
{
    struct Case {
        int width, percent, done;
    };
    const Case cases[] = {
        { 150, 0, 0 },
        { 150, 1, 1 },
        { 150, 50, 75 },
        { 150, 99, 148 },
        { 150, 100, 150 },
        { 150, 255, 150 },
        { 150, -3, 0 },
        { 0, 50, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px at " << c.percent << "%");
        EXPECT_EQ(win16::percent::done_width(c.width, c.percent), c.done);
    }
}

TEST_F(PercentLibrary, ClassLivesWhileTheLibraryIsLoaded)
{
    WNDCLASS wc {};
    EXPECT_FALSE(GetClassInfo(0, ClassName, &wc));
    HINSTANCE lib = LoadLibrary("PERCENT.DLL");
    ASSERT_GE(lib, 32);
    ASSERT_TRUE(GetClassInfo(0, ClassName, &wc));
    EXPECT_TRUE(wc.style & CS_GLOBALCLASS);
    // A second load shares the first; the class goes with the last FreeLibrary.
    EXPECT_EQ(LoadLibrary("PERCENT.DLL"), lib);
    FreeLibrary(lib);
    EXPECT_TRUE(GetClassInfo(0, ClassName, &wc));
    FreeLibrary(lib);
    EXPECT_FALSE(GetClassInfo(0, ClassName, &wc));
}

TEST_F(PercentLibrary, BarKeepsTheLowByteAndAnswersWithThePreviousValue)
{
    HINSTANCE lib = LoadLibrary("PERCENT.DLL");
    ASSERT_GE(lib, 32);
    HWND bar = CreateWindow(ClassName, "", WS_POPUP | WS_BORDER, 0, 0, 152, 13, 0, 0, 0, nullptr);
    ASSERT_NE(bar, 0);
    struct Step {
        LPARAM lparam;
        LRESULT previous;
        WORD kept;
    };
    const Step steps[] = {
        { 0x0232, 0, 50 },
        { 0x0264, 50, 100 },
        { 0x0200, 100, 0 },
        { 0x1234'0107, 0, 7 },
    };
    for (auto const& s : steps) {
        SCOPED_TRACE(s.lparam);
        EXPECT_EQ(SendMessage(bar, SetPercentMessage, 0, s.lparam), s.previous);
        EXPECT_EQ(GetWindowWord(bar, 0), s.kept);
    }
    DestroyWindow(bar);
    FreeLibrary(lib);
}

}
