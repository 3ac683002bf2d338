// The real SDL window under a virtual X server: a capture of the X screen shows the
// session's screen, recognised by the colour that covers most of the headless screenshot.
#include "testsupport/child_process.h"
#include "win16/host/screen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using q472_testing::Child;
using q472_testing::on_path;
using q472_testing::spawn;
using q472_testing::start_xvfb;

namespace {

// Removes the test's folder on every way out.
struct RemovedAtEnd {
    fs::path dir;
    ~RemovedAtEnd()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::uint32_t be32(std::string const& d, size_t at)
{
    auto b = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// Counts the pixels of each 0xRRGGBB colour in a true-colour ZPixmap XWD dump of the root window.
std::optional<std::map<std::uint32_t, long>> xwd_colours(std::string const& d)
{
    if (d.size() < 100)
        return std::nullopt;
    std::uint32_t header = be32(d, 0), width = be32(d, 16), height = be32(d, 20), order = be32(d, 28);
    std::uint32_t bpp = be32(d, 44), stride = be32(d, 48), ncolors = be32(d, 76);
    // A depth-24 server may report 24 bits a pixel and still store four bytes each.
    size_t bytes = width ? stride / width : 0;
    if ((bpp != 24 && bpp != 32) || bytes < 3 || bytes > 4)
        return std::nullopt;
    size_t start = header + ncolors * 12;
    if (d.size() < start + size_t(stride) * height)
        return std::nullopt;
    std::map<std::uint32_t, long> count;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            size_t at = start + size_t(y) * stride + size_t(x) * bytes;
            auto b = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + i])); };
            std::uint32_t px = order == 0 ? (b(2) << 16 | b(1) << 8 | b(0))
                                          : (bytes == 4 ? (b(1) << 16 | b(2) << 8 | b(3)) : (b(0) << 16 | b(1) << 8 | b(2)));
            ++count[px];
        }
    }
    return count;
}

TEST(WindowSmoke, XCaptureShowsTheSessionScreen)
{
    char const* bin = std::getenv("Q472_BIN");
    if (!bin || !fs::exists(bin))
        GTEST_SKIP() << "Q472_BIN does not name the built tool";
    bool ci = std::getenv("CI") && std::string(std::getenv("CI")) == "true";
    if (!on_path("Xvfb") || !on_path("xwd")) {
        if (ci)
            FAIL() << "Xvfb and xwd (packages xvfb, x11-apps) are needed for the window test";
        GTEST_SKIP() << "Xvfb or xwd is not installed";
    }
    fs::path dir = fs::temp_directory_path() / ("q472-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    RemovedAtEnd cleanup { dir };
    std::string machine = (dir / "pc").string();
    ASSERT_EQ(std::system(("'" + std::string(bin) + "' --machine '" + machine + "' new >/dev/null").c_str()), 0);
    fs::path ref = dir / "ref.png";
    ASSERT_EQ(std::system(("'" + std::string(bin) + "' --machine '" + machine + "' boot --headless --screenshot '"
                              + ref.string() + "' 2>/dev/null")
                              .c_str()),
        0);
    std::string error;
    auto screen = win16::host::read_png(ref.string(), error);
    ASSERT_TRUE(screen) << error;
    std::map<std::uint32_t, long> expected;
    for (int y = 0; y < screen->height(); ++y)
        for (int x = 0; x < screen->width(); ++x)
            ++expected[screen->pixel(x, y)];
    auto dominant = expected.begin();
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (it->second > dominant->second)
            dominant = it;

    Child xvfb;
    std::string display = start_xvfb(xvfb, "1024x768x24");
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    Child tool(spawn({ bin, "--machine", machine, "boot" }, { "DISPLAY=" + display }));
    fs::path capture = dir / "root.xwd";
    long shown = 0;
    // Poll the X screen until the picture is up; the tool may take a moment to start.
    long wanted = dominant->second / 2;
    for (int attempt = 0; attempt < 100 && shown < wanted; ++attempt) {
        usleep(200'000);
        std::string cmd = "xwd -root -silent -display " + display + " > '" + capture.string() + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0)
            continue;
        std::ifstream in(capture, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (auto colours = xwd_colours(bytes))
            shown = (*colours)[dominant->first];
    }
    int status = tool.stop();
    xvfb.stop();

    // The X server's own root is black and white; the session's main colour can only come
    // from the window. Windows run interactively may sit elsewhere than in the headless run,
    // so half of the headless count is what is asked for.
    EXPECT_GE(shown, wanted) << "headless count " << dominant->second;
    // Closing the window ends Windows as it closes and the tool exits normally.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}
