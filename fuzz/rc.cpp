// The resource compiler over any script and any text table, with a header it may include.
// Invariants: no crash or leak; a refusal is one "file:line: message" naming the script; an
// accepted script emits source whose size stays in proportion to what was compiled.
#include "fuzz/fuzz_support.h"
#include "tools/rc/compiler.h"

namespace {

namespace fs = std::filesystem;

fuzz::Scratch& scratch()
{
    static fuzz::Scratch s("rc");
    fs::create_directories(s.root() / "include");
    fuzz::write_file(s.root() / "include" / "ids.h", "#define IDD_MAIN 100\n#define IDS_TITLE 1\n#define IDC_LIST 1001\n");
    return s;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto parts = fuzz::split_parts(fuzz::as_text(data, size), 2);
    fs::path root = scratch().root();
    static int const pages[] = { 1252, 950, 932 };
    int page = pages[size % 3];
    std::string rc = (root / "fuzz.rc").string();
    fuzz::write_file(rc, parts[0]);
    auto result = rc::compile_resources({ { rc, page } }, { (root / "include").string(), std::string(Q472_FUZZ_SOURCE_DIR) + "/win16/include" });
    if (!result.ok) {
        FUZZ_CHECK(!result.error.empty(), "a refused script has no message");
        FUZZ_CHECK(result.error.find(':') != std::string::npos, "a message without file and line: " + result.error);
    } else {
        std::size_t total = 0;
        for (auto const& r : result.resources)
            total += r.data.size() + r.name.size() + 64;
        std::string source = rc::emit_resource_source("Fuzz", "Fuzz_resources.h", result.resources);
        FUZZ_CHECK(source.size() < 64 * 1024 + 8 * total, "the emitted table is out of proportion to the resources");
        (void)rc::emit_resource_header("Fuzz");
    }

    std::string texts = (root / "fuzz.texts").string();
    fuzz::write_file(texts, parts[1]);
    auto t = rc::compile_texts({ texts });
    if (!t.ok)
        FUZZ_CHECK(!t.error.empty(), "a refused text table has no message");
    else
        (void)rc::emit_text_source("fuzz_texts.h", t.texts);
    return 0;
}
