// The Debian package cpack makes: its dependencies, and the tool run from its unpacked
// files alone.
#include "tools/package/tests/package_support.h"

#include "q472_install_dirs.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace package_test;

namespace {

// Builds the package, reads its dependencies, unpacks it and uses the unpacked program. Most steps
// need the one before, hence the assertions that stop the test.
TEST(DebianPackage, UnpackedRunsAndNamesWhatItNeeds)
{
    Scratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    // The configuration comes from the build tree, but -B puts the result in the scratch folder,
    // where the search below finds it.
    Shell made = shell(sh_quote(Q472_CPACK) + " -G DEB --config " + sh_quote(fs::path(Q472_BINARY_DIR) / "CPackConfig.cmake")
        + " -B " + sh_quote(scratch.path / "out"));
    ASSERT_EQ(made.status, 0) << made.output;
    fs::path deb;
    for (auto const& e : fs::directory_iterator(scratch.path / "out"))
        if (e.path().extension() == ".deb")
            deb = e.path();
    // An empty path means that no .deb was made, even though cpack reported success.
    ASSERT_FALSE(deb.empty()) << made.output;

    // dpkg-shlibdeps found the libraries; the fonts are read as files, so they are named.
    Shell depends = shell("dpkg-deb -f " + sh_quote(deb) + " Depends");
    ASSERT_EQ(depends.status, 0) << depends.output;
    for (char const* p : { "libc6", "libstdc++6", "libpng16-16", "libfreetype6", "fonts-liberation", "fonts-unifont",
             "xfonts-75dpi", "xfonts-100dpi" })
        EXPECT_NE(depends.output.find(p), std::string::npos) << p << " in " << depends.output;

    // -x only extracts the files: nothing is installed on the system and no dependency is checked.
    fs::path root = scratch.path / "root";
    Shell unpacked = shell("dpkg-deb -x " + sh_quote(deb) + " " + sh_quote(root));
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    fs::path bin = root / "usr" / "bin" / "q472";
    ASSERT_TRUE(fs::exists(bin));
    EXPECT_TRUE(fs::exists(root / "usr" / "share" / "man" / "man1" / "q472.1.gz"));
    // The window comes as a shared object of its own, and SDL with it.
    if (fs::exists(fs::path(Q472_BINARY_DIR) / "libq472_window.so")) {
        // The macro is a path relative to the folder of the binary; normalising folds any ".." in
        // it before the lookup.
        EXPECT_TRUE(fs::exists((bin.parent_path() / Q472_BIN_TO_PLUGINS / "libq472_window.so").lexically_normal()));
        EXPECT_NE(depends.output.find("libsdl2"), std::string::npos) << depends.output;
    }

    fs::path home = scratch.path / "home";
    fs::path work = scratch.path / "work";
    fs::create_directories(home);
    fs::create_directories(work / "q472-tour");
    // The arguments go to the shell as they are, so each path in them has to be quoted by the
    // caller.
    auto q472 = [&](std::string const& args) { return shell(as_user(home, work) + sh_quote(bin) + " " + args); };

    Shell version = q472("--version");
    EXPECT_EQ(version.status, 0) << version.output;
    EXPECT_NE(version.output.find(Q472_VERSION_TEXT), std::string::npos) << version.output;

    fs::path machine = work / "pc";
    Shell created = q472("new --machine " + sh_quote(machine));
    ASSERT_EQ(created.status, 0) << created.output;
    // The script is taken from the unpacked tree too, so a package that lacks it fails here.
    Shell installed = q472("install --machine " + sh_quote(machine) + " --script "
        + sh_quote(root / "usr" / "share" / "q472" / "tour" / "install.q472"));
    ASSERT_EQ(installed.status, 0) << installed.output;
    EXPECT_TRUE(fs::exists(machine / "C" / "WINDOWS" / "SYSTEM" / "VQ472A.EXE"));
}

}
