// The window's loop sleeps while nothing is due, and the virtual clock stands still with it.
// Input must still carry the host's time: two clicks seconds apart on a Program Manager item
// are two clicks, not a double click that starts the program; and --record writes what was
// done at the item's place, not at the middle of its group window.
#include "app/front_end.h"
#include "testsupport/host_session.h"
#include "win16/host/lookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A window that hands in one prepared step of input per wait, then is closed.
class ScriptedWindow final : public app::ScreenSink {
public:
    std::vector<std::function<void(app::InputSink&)>> steps;

    void present(std::uint32_t const*, int, int) override { }
    void fit_mode(int, int) override { }
    void set_title(std::string const&) override { }
    bool wait(app::InputSink& input, int) override
    {
        if (m_next == steps.size())
            return false;
        steps[m_next++](input);
        return true;
    }

private:
    std::size_t m_next = 0;
};

class FrontEndTiming : public q472_testing::HostSession { };

TEST_F(FrontEndTiming, ClicksAPauseApartAreNoDoubleClick)
{
    struct Case {
        char const* what;
        int pause_ms;
        bool opens;
        char const* recorded;
    } const cases[] = {
        { "at once", 0, true, "dblclick-at X Y\n" },
        // Longer than the double-click time, waited on the host while the loop slept.
        { "after a pause", 900, false, "click-at X Y\nwait 500\nclick-at X Y\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        power_on();
        win16::host::SessionOptions options;
        options.note = [](std::string const&) {};
        session = std::make_unique<win16::host::Session>(machine(), std::move(options));
        session->start();
        settle();
        auto at = win16::host::program_item_point("MS-DOS Prompt");
        ASSERT_TRUE(at);
        auto click = [&](app::InputSink& in) {
            in.mouse_button(0, true, at->x, at->y);
            in.mouse_button(0, false, at->x, at->y);
        };
        ScriptedWindow window;
        window.steps = {
            [](app::InputSink&) { },
            click,
            [&](app::InputSink& in) {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.pause_ms));
                click(in);
            },
            [](app::InputSink&) { },
        };
        std::filesystem::path script = root().parent_path() / "recorded.q472";
        app::run_front_end({ *session, machine(), machine_dir(), "test", script.string() }, window);
        EXPECT_EQ(win16::host::last_item_launch().has_value(), c.opens);
        std::string expected = c.recorded;
        std::string const place = std::to_string(at->x) + " " + std::to_string(at->y);
        for (auto p = expected.find("X Y"); p != std::string::npos; p = expected.find("X Y"))
            expected.replace(p, 3, place);
        EXPECT_EQ(q472_testing::read_text(script), expected);
        close();
    }
}

}
