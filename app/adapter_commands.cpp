// The commands that look at the adapter through the programs' own access layer: regs
// (the extended registers and the rate each frequency list would show) and monitor-info
// (the Monitor Information report over the simulated DDC2B bus).
#include "app/command.h"
#include "app/edid_file.h"
#include "app/powered_machine.h"
#include "pc/machine.h"
#include "pc/portio.h"
#include "s3/s3.h"
#include "win16/host/text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace app {

namespace {

    // CR38 and CR39 answer whether the chip is locked or not, so they are read as they stand;
    // read through the unlock frame they would only show the unlock keys the frame writes.
    int read_lock_register(int index)
    {
        unsigned saved_index = inp(CRTC_INDEX_PORT);
        outp(CRTC_INDEX_PORT, static_cast<unsigned>(index));
        int value = static_cast<int>(inp(CRTC_DATA_PORT) & 0xFF);
        outp(CRTC_INDEX_PORT, saved_index);
        return value;
    }

    void print_registers()
    {
        static constexpr int Registers[] = { CR30, CR2E, CR36, CR38, CR39, CR41, CR52, CR55, CR5C };
        for (int index : Registers) {
            int value = (index == CR38 || index == CR39) ? read_lock_register(index) : ReadCrtcExt(index);
            std::printf("CR%02X %02X\n", index, value);
        }
    }

    void print_refresh_rates()
    {
        struct Named {
            short id;
            char const* name;
        };
        static constexpr Named Resolutions[] = {
            { RESOLUTION_640X480, "640x480" },
            { RESOLUTION_800X600, "800x600" },
            { RESOLUTION_1024X768, "1024x768" },
            { RESOLUTION_1280X1024, "1280x1024" },
        };
        static constexpr Named Colours[] = {
            { COLORS_16, "16" },
            { COLORS_256, "256" },
            { COLORS_32K, "32K" },
            { COLORS_64K, "64K" },
            { COLORS_16M, "16.7M" },
        };
        MODESTATE saved = ModeState;
        for (auto const& res : Resolutions) {
            for (auto const& colours : Colours) {
                ModeState.ResolutionID = res.id;
                ModeState.ColorsID = colours.id;
                int entries = GetRefreshListCount(res.id, colours.id);
                char const* text = "-";
                if (entries > 0) {
                    int position = ReadRefreshIndex();
                    // The mode dialog shows the first rate when the chip holds a position the
                    // list does not have.
                    if (position < 0 || position >= entries)
                        position = 0;
                    text = GetRefreshListText(res.id, colours.id, position);
                }
                std::printf("%s %s %s\n", res.name, colours.name, text);
            }
        }
        ModeState = saved;
    }

    int cmd_regs(Context& ctx)
    {
        if (!ctx.args.empty()) {
            std::fprintf(stderr, "q472 regs: unexpected argument '%s'\n", ctx.args[0].c_str());
            return ExitUsage;
        }
        PoweredMachine pm;
        if (int code = open_powered_machine(ctx, pm); code != ExitOk)
            return code;
        {
            pc::MachineScope scope(*pm.machine);
            print_registers();
            print_refresh_rates();
        }
        return save_powered_machine(pm);
    }

    // The report as the message box would show it: caption, line feed, text, and a final line
    // feed when the text lacks one.
    void print_box(char const* caption, char const* text)
    {
        std::string t = text;
        if (t.empty() || t.back() != '\n')
            t += '\n';
        std::printf("%s\n%s", caption, t.c_str());
    }

    // The box's two texts in the language the mode utility shows them in: Chinese for
    // edition code 2 (stored in Big5), English for every other code, out of range ones
    // included.
    struct BoxTexts {
        char const* caption;
        char const* no_ddc;
        int code_page;
    };
    constexpr BoxTexts EnglishBox { MONITOR_INFO_CAPTION, MONITOR_NO_DDC_TEXT, 1252 };
    constexpr BoxTexts ChineseBox { MONITOR_INFO_CAPTION_BIG5, MONITOR_NO_DDC_TEXT_BIG5, 950 };

    // SYSTEM.INI [VQ472A.DRV] WindowsType read as the mode utility reads it at start; a
    // machine without drive C (or without the key) answers 0.
    BoxTexts box_texts_of_machine()
    {
        int type = static_cast<short>(GetPrivateProfileInt("VQ472A.DRV", "WindowsType", 0, "SYSTEM.INI"));
        return type == 2 ? ChineseBox : EnglishBox;
    }

    int show_monitor_information(BoxTexts const& texts)
    {
        std::string caption = win16::host::code_page_to_utf8(texts.code_page, texts.caption);
        std::string no_ddc = win16::host::code_page_to_utf8(texts.code_page, texts.no_ddc);
        if (!IsDdc2Present()) {
            std::fprintf(stderr,
                "q472 monitor-info: the DDC line test failed: the adapter's DDC lines do not "
                "follow what is driven on them (or the chip is not an 86C732)\n");
            print_box(caption.c_str(), no_ddc.c_str());
            return ExitFailure;
        }
        if (!ReadEdid(0, EdidBlock, EDID_BLOCK_SIZE)) {
            print_box(caption.c_str(), no_ddc.c_str());
            return ExitFailure;
        }
        // The report itself is English in every edition.
        BuildMonitorInfoText(EdidBlock);
        print_box(caption.c_str(), MonitorInfoText);
        return ExitOk;
    }

    int monitor_info_from_file(std::string const& path)
    {
        std::string error, warning;
        auto read = read_edid_file(path, error, warning);
        if (!read) {
            std::fprintf(stderr, "q472 monitor-info: --edid %s\n", error.c_str());
            return ExitUsage;
        }
        if (!warning.empty())
            std::fprintf(stderr, "q472 monitor-info: warning: %s\n", warning.c_str());
        std::vector<std::uint8_t> bytes(read->begin(), read->end());
        // The monitor's EEPROM is 256 bytes when the file holds an extension block, else 128.
        bytes.resize(bytes.size() >= 256 ? 256 : 128);
        pc::Machine machine(pc::Profile {}, std::move(bytes));
        machine.power_on();
        pc::MachineScope scope(machine);
        return show_monitor_information(EnglishBox);
    }

    int cmd_monitor_info(Context& ctx)
    {
        if (!ctx.args.empty()) {
            std::fprintf(stderr, "q472 monitor-info: unexpected argument '%s'\n", ctx.args[0].c_str());
            return ExitUsage;
        }
        if (auto file = ctx.value("edid"))
            return monitor_info_from_file(*file);
        PoweredMachine pm;
        if (int code = open_powered_machine(ctx, pm); code != ExitOk)
            return code;
        int result;
        {
            PoweredScope scope(pm);
            result = show_monitor_information(box_texts_of_machine());
        }
        int saved = save_powered_machine(pm);
        return saved != ExitOk ? saved : result;
    }

    Registrar regs_registrar({ "regs", "",
        "the adapter's registers CR30 CR2E CR36 CR38 CR39 CR41 CR52 CR55 CR5C, then the refresh rate the "
        "registers select for each resolution and colour depth",
        {}, false, false, cmd_regs });
    Registrar monitor_info_registrar({ "monitor-info", "[--edid FILE]",
        "read the monitor's EDID over DDC2B (or from a monitor holding FILE) and print the Monitor "
        "Information "
        "box; exit 1 when the monitor does not support DDC",
        { { "edid", true, "a monitor's EDID file (128 bytes or more)" } }, false, false, cmd_monitor_info });

}

}
