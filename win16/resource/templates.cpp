// Readers of the Win16 dialog template, menu template and our icon picture: byte-packed,
// little-endian, strings NUL-terminated in the module's code page.
#include "win16/resource/templates.h"

namespace win16 {

namespace {

    // A cursor over the bytes with a sticky failure flag. A read past the end returns 0 and clears
    // m_ok for good, so a parser can read a run of fields and test ok() once afterwards.
    class Reader {
    public:
        explicit Reader(std::span<BYTE const> data)
            : m_data(data)
        {
        }

        bool ok() const { return m_ok; }
        bool at_end() const { return m_pos >= m_data.size(); }
        // Yields 0 at the end without recording a failure; the next real read does that.
        BYTE peek() const { return m_pos < m_data.size() ? m_data[m_pos] : 0; }

        BYTE byte()
        {
            if (m_pos + 1 > m_data.size()) {
                m_ok = false;
                return 0;
            }
            return m_data[m_pos++];
        }

        WORD word()
        {
            // The two reads are separate statements because C++ does not fix the order of operands
            // within one expression. Bytes 34 12 give 0x1234.
            BYTE lo = byte();
            BYTE hi = byte();
            return static_cast<WORD>(lo | (hi << 8));
        }

        DWORD dword()
        {
            WORD lo = word();
            WORD hi = word();
            return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
        }

        // The cast to 16 bits restores the sign: 0xFFFF becomes -1, not 65535.
        int signed_word() { return static_cast<std::int16_t>(word()); }

        std::string string()
        {
            std::string out;
            for (;;) {
                BYTE b = byte();
                // Data that ends before the NUL also stops the loop. The caller then gets the
                // characters read so far, and only ok() tells that the string was cut short.
                if (!m_ok || b == 0)
                    return out;
                out.push_back(static_cast<char>(b));
            }
        }

        // The first byte tells: 0 absent, 0xFF an id follows, otherwise a string starts there.
        ResourceRef ref()
        {
            ResourceRef r;
            if (m_pos >= m_data.size()) {
                m_ok = false;
                return r;
            }
            // Looked at without being consumed, since for a string this byte is already its first
            // character. FF 05 00 gives ordinal 5, and a lone 00 leaves the reference empty.
            BYTE first = m_data[m_pos];
            if (first == 0) {
                ++m_pos;
            } else if (first == 0xFF) {
                ++m_pos;
                r.ordinal = word();
            } else {
                r.name = string();
            }
            return r;
        }

    private:
        std::span<BYTE const> m_data;
        std::size_t m_pos = 0;
        bool m_ok = true;
    };

    char const* predefined_class(BYTE code)
    {
        switch (code) {
        case 0x80:
            return "BUTTON";
        case 0x81:
            return "EDIT";
        case 0x82:
            return "STATIC";
        case 0x83:
            return "LISTBOX";
        case 0x84:
            return "SCROLLBAR";
        case 0x85:
            return "COMBOBOX";
        default:
            return nullptr;
        }
    }

    constexpr DWORD SetFont = 0x40;

    // Reads one level of items up to the one flagged MenuEnd; no count is stored. The items of a
    // popup follow directly after its text, so the recursion continues with the same reader where
    // the parent stopped.
    bool read_menu_level(Reader& in, std::vector<MenuItemTemplate>& items, int depth)
    {
        // Nesting deeper than this only comes from a damaged template.
        if (depth > 16)
            return false;
        for (;;) {
            MenuItemTemplate item;
            item.flags = in.word();
            // A popup has no id word in the data; reading one would swallow the first two bytes of
            // its text.
            if (!(item.flags & MenuItemTemplate::MenuPopup))
                item.id = in.word();
            item.text = in.string();
            // This test also ends the loop on truncated data: failed reads give flags of 0, which
            // never carry MenuEnd.
            if (!in.ok())
                return false;
            if (item.flags & MenuItemTemplate::MenuPopup) {
                if (!read_menu_level(in, item.items, depth + 1))
                    return false;
            }
            // Remembered before the bit is cleared, because the stored flags leave out this end
            // marker.
            bool last = item.flags & MenuItemTemplate::MenuEnd;
            item.flags &= static_cast<WORD>(~MenuItemTemplate::MenuEnd);
            items.push_back(std::move(item));
            if (last)
                return true;
        }
    }

    // A missing entry and a failed parse both come back as nullopt, so callers cannot tell them
    // apart.
    template <typename T, typename Parse> std::optional<T> load(ResourceEntry const* entry, Parse parse)
    {
        if (entry == nullptr)
            return std::nullopt;
        return parse(std::span<BYTE const>(entry->data, entry->size));
    }

    constexpr WORD DialogType = 5;
    constexpr WORD MenuType = 4;
    constexpr WORD IconType = 3;

}

// The statements follow the byte layout, and each read moves the cursor, so their order must not
// change.
std::optional<DialogTemplate> parse_dialog_template(std::span<BYTE const> data)
{
    Reader in(data);
    DialogTemplate t;
    t.style = in.dword();
    BYTE count = in.byte();
    t.x = in.signed_word();
    t.y = in.signed_word();
    t.cx = in.signed_word();
    t.cy = in.signed_word();
    t.menu = in.ref();
    t.class_name = in.string();
    t.caption = in.string();
    // The font fields exist only when this style bit is set. Without the test, the bytes of the
    // first item would be taken for a font.
    if (t.style & SetFont) {
        t.point_size = in.word();
        t.face_name = in.string();
    }
    // Testing ok() here stops a truncated template from adding up to 255 empty items.
    for (int i = 0; i < count && in.ok(); ++i) {
        DialogItemTemplate item;
        item.x = in.signed_word();
        item.y = in.signed_word();
        item.cx = in.signed_word();
        item.cy = in.signed_word();
        item.id = in.word();
        item.style = in.dword();
        // Predefined classes are one byte from 0x80 up; other classes are names.
        if (in.peek() & 0x80) {
            // The byte is consumed here, in place of a name. A code outside the table, such as
            // 0x86, rejects the whole dialog.
            char const* cls = predefined_class(in.byte());
            if (cls == nullptr)
                return std::nullopt;
            item.class_name = cls;
        } else {
            item.class_name = in.string();
        }
        item.text = in.ref();
        // A length byte precedes the creation data, and 0 means there is none. It must be read
        // even then, or the next item would start one byte early.
        BYTE extra = in.byte();
        for (int k = 0; k < extra; ++k)
            item.creation_data.push_back(in.byte());
        t.items.push_back(std::move(item));
    }
    // One test covers the header and the last item, since the failure flag is never reset.
    if (!in.ok())
        return std::nullopt;
    return t;
}

std::optional<MenuTemplate> parse_menu_template(std::span<BYTE const> data)
{
    Reader in(data);
    WORD version = in.word();
    WORD offset = in.word();
    if (!in.ok() || version != 0)
        return std::nullopt;
    // The second header word is the number of bytes between the header and the first item; with 4,
    // four bytes are skipped.
    for (WORD i = 0; i < offset; ++i)
        in.byte();
    MenuTemplate t;
    // No bytes after the header means an empty menu, not an error. read_menu_level would fail
    // here, as it needs at least one item.
    if (in.at_end())
        return t;
    if (!read_menu_level(in, t.items, 0))
        return std::nullopt;
    return t;
}

std::optional<IconImage> parse_icon_image(std::span<BYTE const> data)
{
    Reader in(data);
    WORD width = in.word();
    WORD height = in.word();
    // Only this one size is accepted, because the loops below run on the constants and not on the
    // stored width and height.
    if (!in.ok() || width != IconImage::Width || height != IconImage::Height)
        return std::nullopt;
    IconImage image;
    for (auto& c : image.colours)
        c = in.dword();
    for (int row = 0; row < IconImage::Height; ++row) {
        for (int byte = 0; byte < IconImage::Width / 8; ++byte) {
            // Eight pixels to a byte, the highest bit leftmost. In row 0, byte 1 with the value
            // 0x40 marks only pixel 9 (1 * 8 + 1) of its eight as transparent.
            BYTE bits = in.byte();
            for (int bit = 0; bit < 8; ++bit)
                image.transparent[row * IconImage::Width + byte * 8 + bit] = bits & (0x80 >> bit);
        }
    }
    // Testing this late is enough: the loops have fixed bounds, and failed reads only supply zeros
    // that are discarded here.
    if (!in.ok())
        return std::nullopt;
    return image;
}

std::optional<DialogTemplate> load_dialog_template(std::string_view module, LPCSTR name)
{
    return load<DialogTemplate>(find_module_resource(module, name, DialogType), parse_dialog_template);
}

std::optional<DialogTemplate> load_dialog_template(HINSTANCE instance, LPCSTR name)
{
    auto const* table = resources_of_instance(instance);
    // An instance without a table becomes a null entry, which load turns into nullopt. The menu
    // and icon versions do the same.
    return load<DialogTemplate>(
        table ? find_resource_entry(*table, name, DialogType) : nullptr, parse_dialog_template);
}

std::optional<MenuTemplate> load_menu_template(std::string_view module, LPCSTR name)
{
    return load<MenuTemplate>(find_module_resource(module, name, MenuType), parse_menu_template);
}

std::optional<MenuTemplate> load_menu_template(HINSTANCE instance, LPCSTR name)
{
    auto const* table = resources_of_instance(instance);
    return load<MenuTemplate>(
        table ? find_resource_entry(*table, name, MenuType) : nullptr, parse_menu_template);
}

// Differs from the instance version only in how the table is found; both end in parse_icon_image,
// so the same size rule applies.
std::optional<IconImage> load_icon_image(std::string_view module, LPCSTR name)
{
    return load<IconImage>(find_module_resource(module, name, IconType), parse_icon_image);
}

std::optional<IconImage> load_icon_image(HINSTANCE instance, LPCSTR name)
{
    auto const* table = resources_of_instance(instance);
    return load<IconImage>(table ? find_resource_entry(*table, name, IconType) : nullptr, parse_icon_image);
}

}
