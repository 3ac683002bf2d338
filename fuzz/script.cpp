// The script parser over any text. Invariants: no crash; a rejected script gets one message
// "FILE:LINE: ..." naming a line it has; an accepted one has its steps in line order, and each
// step's own line, parsed alone, gives that same step.
#include "app/script.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>

namespace {

bool same_step(app::script::Step const& a, app::script::Step const& b)
{
    return a.op == b.op && a.target.id == b.target.id && a.target.class_name == b.target.class_name
        && a.target.index == b.target.index && a.numbers == b.numbers && a.text == b.text && a.list == b.list
        && a.drive == b.drive && a.key.vk == b.key.vk && a.key.shift == b.key.shift && a.key.alt == b.key.alt;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view text = fuzz::as_text(data, size);
    long line_count = 1 + std::count(text.begin(), text.end(), '\n');
    std::string error;
    auto script = app::script::parse(text, "fuzz.q472", error);
    if (!script) {
        FUZZ_CHECK(error.starts_with("fuzz.q472:"), "a syntax error does not name the file: " + error);
        long line = std::atol(error.c_str() + 10);
        FUZZ_CHECK(line >= 1 && line <= line_count, "a syntax error names a line the script does not have: " + error);
        return 0;
    }
    FUZZ_CHECK(error.empty(), "an accepted script came with an error: " + error);
    int last = 0;
    for (auto const& step : script->steps) {
        FUZZ_CHECK(step.line > last && step.line <= line_count, "steps out of line order");
        last = step.line;
        std::string again_error;
        auto again = app::script::parse(step.source, "line", again_error);
        FUZZ_CHECK(again && again->steps.size() == 1, "a step's line alone does not parse: " + step.source + " " + again_error);
        FUZZ_CHECK(same_step(again->steps[0], step), "a step's line alone parses differently: " + step.source);
        (void)app::script::op_name(step.op);
        (void)step.target.describe();
    }
    return 0;
}
