#include "app/run_time_files.h"
#include "q472_install_dirs.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace app {

namespace {

    // True when PATH lies inside DIR (both made absolute and free of symlinks first).
    bool inside(fs::path const& path, fs::path const& dir)
    {
        std::error_code ec;
        fs::path p = fs::weakly_canonical(path, ec);
        if (ec)
            return false;
        fs::path d = fs::weakly_canonical(dir, ec);
        if (ec)
            return false;
        auto [d_end, p_it] = std::mismatch(d.begin(), d.end(), p.begin(), p.end());
        return d_end == d.end();
    }

}

RunTimeFiles run_time_files_for(fs::path const& exe)
{
    RunTimeFiles files;
    fs::path bin = exe.parent_path();
    // A binary in the build tree reads the sources it was built from, so that an edit to a
    // template file needs no install; anywhere else only the installed share folder counts,
    // and a missing one is reported rather than quietly replaced by a source tree.
    if (exe.empty() || inside(exe, Q472_BUILD_DIR)) {
        files.template_dir = fs::path(Q472_SOURCE_DIR) / "template";
        files.tour_dir = fs::path(Q472_SOURCE_DIR) / "app" / "tour";
        files.plugin_dir = Q472_BUILD_DIR;
        files.from_source_tree = true;
        return files;
    }
    fs::path share = (bin / Q472_BIN_TO_DATA).lexically_normal();
    files.template_dir = share / "template";
    files.tour_dir = share / "tour";
    files.plugin_dir = (bin / Q472_BIN_TO_PLUGINS).lexically_normal();
    return files;
}

RunTimeFiles const& run_time_files()
{
    static RunTimeFiles const files = [] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return run_time_files_for(ec ? fs::path() : exe);
    }();
    return files;
}

}
