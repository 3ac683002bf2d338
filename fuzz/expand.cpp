// `q472 expand` fed any source file, to a named target and into a folder. Invariants: exit 0
// with exactly the expansion written, or exit 1 with a "q472 expand: SOURCE: ..." message and
// nothing written; into a folder, exactly one file appears, inside it.
#include "app/command.h"
#include "fuzz/fuzz_support.h"
#include "win16/host/lz.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fuzz::Scratch& scratch()
{
    static fuzz::Scratch s("expand");
    return s;
}

struct Run {
    int status = 0;
    std::string err;
};

// Runs the command with its stderr caught in a file, so that the message can be checked.
Run q472(std::vector<std::string> argv)
{
    fs::path err = scratch().root() / "stderr.txt";
    std::fflush(stderr);
    int saved = ::dup(2);
    int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    Run r;
    r.status = app::run(argv);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    r.err = fuzz::read_file(err);
    return r;
}

std::vector<fs::path> entries(fs::path const& dir)
{
    std::vector<fs::path> out;
    for (auto const& e : fs::directory_iterator(dir))
        out.push_back(e.path());
    return out;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fs::path root = scratch().root();
    fs::path work = root / "work";
    fs::remove_all(work);
    fs::create_directories(work / "into");
    fs::path source = work / "FUZZ.DR_";
    fuzz::write_file(source, fuzz::as_text(data, size));

    win16::host::MemoryReader reader(std::span(data, size));
    win16::host::VectorWriter writer;
    auto expected = win16::host::szdd_copy(reader, writer);
    bool ok = expected.result == win16::host::SzddCopyResult::Ok;
    std::string want(writer.bytes().begin(), writer.bytes().end());
    std::string const prefix = "q472 expand: " + source.string() + ": ";

    fs::path target = work / "OUT.DRV";
    Run r = q472({ "expand", source.string(), target.string() });
    if (ok) {
        FUZZ_CHECK(r.status == 0, "expand failed on a file that expands: " + r.err);
        FUZZ_CHECK(fuzz::read_file(target) == want, "expand wrote something else than the expansion");
    } else {
        FUZZ_CHECK(r.status == 1, "a failing source is exit 1");
        FUZZ_CHECK(r.err.starts_with(prefix), "the refusal names its source: " + r.err);
        FUZZ_CHECK(!fs::exists(target), "a failing source wrote a target");
    }

    Run d = q472({ "expand", source.string(), (work / "into").string() });
    auto made = entries(work / "into");
    if (ok) {
        FUZZ_CHECK(d.status == 0, "expand into a folder failed: " + d.err);
        FUZZ_CHECK(made.size() == 1, "expand into a folder made " + std::to_string(made.size()) + " files");
        FUZZ_CHECK(made[0].parent_path() == work / "into" && fuzz::read_file(made[0]) == want,
            "the file in the folder is not the expansion");
    } else {
        FUZZ_CHECK(d.status == 1 && d.err.starts_with(prefix), "a failing source is exit 1 with a message");
        FUZZ_CHECK(made.empty(), "a failing source left a file in the folder");
    }
    return 0;
}
