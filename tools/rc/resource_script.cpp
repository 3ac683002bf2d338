// The statements of a resource script: DIALOG with its controls, MENU, ACCELERATORS, STRINGTABLE and
// ICON, each turned into its Win16 binary form with every text in the file's code page.
#include "tools/rc/code_page.h"
#include "tools/rc/compiler.h"
#include "tools/rc/diagnostics.h"
#include "tools/rc/expression.h"
#include "tools/rc/icon_file.h"
#include "tools/rc/preprocessor.h"

#include <win16/styles.h>

#include <cctype>
#include <filesystem>
#include <map>

namespace rc {

namespace {

    // Resource type numbers as Windows defines them (RT_ICON, RT_MENU, RT_DIALOG, RT_STRING,
    // RT_ACCELERATOR); they are stored in CompiledResource::type.
    constexpr std::uint16_t TypeIcon = 3;
    constexpr std::uint16_t TypeMenu = 4;
    constexpr std::uint16_t TypeDialog = 5;
    constexpr std::uint16_t TypeString = 6;
    constexpr std::uint16_t TypeAccelerator = 9;

    // Flag byte of a Win16 accelerator entry; the last entry of a table carries AccelEnd.
    constexpr std::uint8_t AccelVirtKey = 0x01;
    // The remaining bits correspond to the accelerator options of the same names; accelerators()
    // combines them.
    constexpr std::uint8_t AccelNoInvert = 0x02;
    constexpr std::uint8_t AccelShift = 0x04;
    constexpr std::uint8_t AccelControl = 0x08;
    constexpr std::uint8_t AccelAlt = 0x10;
    constexpr std::uint8_t AccelEnd = 0x80;

    // Values of the Win16 MF_ flags, written as the first word of a menu item. MenuEnd lies in the
    // low byte, which lets menu_items() add it later by changing a single byte.
    constexpr std::uint16_t MenuGrayed = 0x0001;
    constexpr std::uint16_t MenuInactive = 0x0002;
    constexpr std::uint16_t MenuChecked = 0x0008;
    constexpr std::uint16_t MenuPopup = 0x0010;
    constexpr std::uint16_t MenuBarBreak = 0x0020;
    constexpr std::uint16_t MenuBreak = 0x0040;
    constexpr std::uint16_t MenuEnd = 0x0080;
    constexpr std::uint16_t MenuHelp = 0x4000;

    using Bytes = std::vector<std::uint8_t>;

    // Keeps the low 8 bits only; put_word and put_dword rely on that to split a value.
    void put_byte(Bytes& out, std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)); }
    // Low byte first, as Win16 expects: 0x1234 is written as 34 12.
    void put_word(Bytes& out, std::uint32_t v)
    {
        put_byte(out, v);
        put_byte(out, v >> 8);
    }
    void put_dword(Bytes& out, std::uint32_t v)
    {
        put_word(out, v & 0xFFFF);
        put_word(out, v >> 16);
    }
    // Appends text that is already in the target code page, with a closing zero. Empty text gives
    // a single zero byte, which in a dialog template means that the field is absent.
    void put_string(Bytes& out, Bytes const& s)
    {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }

    // Used for keywords and resource names, which are compared without regard to case. The cast to
    // unsigned char is needed because toupper is undefined for negative values, which bytes above
    // 0x7F have where char is signed.
    std::string upper(std::string s)
    {
        for (auto& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    // The order of operands after a control keyword. Text has text, id and rectangle; NoText
    // starts at the id; Icon is like Text, but its width and height may be left out; Generic has
    // text, id, class, style and rectangle.
    enum class ControlForm {
        Text,
        NoText,
        Icon,
        Generic,
    };

    // One row per control statement. control() picks the row by keyword, reads the operands by
    // form and starts from style. For CONTROL the class and style are zero here because the
    // statement itself names them.
    struct ControlKind {
        char const* keyword;
        ControlForm form;
        std::uint8_t class_code;
        std::uint32_t style;
    };

    // One-byte codes that a Win16 dialog template holds in place of the name of a predefined
    // window class.
    constexpr std::uint8_t ClassButton = 0x80;
    constexpr std::uint8_t ClassEdit = 0x81;
    constexpr std::uint8_t ClassStatic = 0x82;
    constexpr std::uint8_t ClassListBox = 0x83;
    constexpr std::uint8_t ClassScrollBar = 0x84;
    constexpr std::uint8_t ClassComboBox = 0x85;

    // The styles each statement implies before its own style list is applied.
    constexpr ControlKind control_kinds[] = {
        { "LTEXT", ControlForm::Text, ClassStatic, SS_LEFT | WS_GROUP },
        { "RTEXT", ControlForm::Text, ClassStatic, SS_RIGHT | WS_GROUP },
        { "CTEXT", ControlForm::Text, ClassStatic, SS_CENTER | WS_GROUP },
        { "PUSHBUTTON", ControlForm::Text, ClassButton, BS_PUSHBUTTON | WS_TABSTOP },
        { "DEFPUSHBUTTON", ControlForm::Text, ClassButton, BS_DEFPUSHBUTTON | WS_TABSTOP },
        { "CHECKBOX", ControlForm::Text, ClassButton, BS_CHECKBOX | WS_TABSTOP },
        { "AUTOCHECKBOX", ControlForm::Text, ClassButton, BS_AUTOCHECKBOX | WS_TABSTOP },
        { "RADIOBUTTON", ControlForm::Text, ClassButton, BS_RADIOBUTTON | WS_TABSTOP },
        { "AUTORADIOBUTTON", ControlForm::Text, ClassButton, BS_AUTORADIOBUTTON | WS_TABSTOP },
        { "GROUPBOX", ControlForm::Text, ClassButton, BS_GROUPBOX },
        { "EDITTEXT", ControlForm::NoText, ClassEdit, ES_LEFT | WS_BORDER | WS_TABSTOP },
        { "COMBOBOX", ControlForm::NoText, ClassComboBox, CBS_SIMPLE | WS_TABSTOP },
        { "LISTBOX", ControlForm::NoText, ClassListBox, LBS_NOTIFY | WS_BORDER },
        { "SCROLLBAR", ControlForm::NoText, ClassScrollBar, SBS_HORZ },
        { "ICON", ControlForm::Icon, ClassStatic, SS_ICON },
        { "CONTROL", ControlForm::Generic, 0, 0 },
    };

    // Class names that a CONTROL statement may give and that are stored as a one-byte code rather
    // than as text.
    struct ClassName {
        char const* name;
        std::uint8_t code;
    };

    constexpr ClassName predefined_classes[] = {
        { "BUTTON", ClassButton },
        { "EDIT", ClassEdit },
        { "STATIC", ClassStatic },
        { "LISTBOX", ClassListBox },
        { "SCROLLBAR", ClassScrollBar },
        { "COMBOBOX", ClassComboBox },
    };

    // Memory options that may stand after a resource type. They are accepted so that existing
    // scripts compile, but have no effect on the output.
    constexpr char const* load_options[]
        = { "PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE", "IMPURE" };

    // text is in the code page of the file that defined it; origin is "file:line" and is quoted
    // when the same id is defined again.
    struct StringEntry {
        Bytes text;
        std::string origin;
    };

    // A recursive descent parser over the expanded tokens of one script. Its methods share m_pos,
    // and each leaves it just behind what it has read. Finished resources go to m_resources at
    // once, whereas strings are only collected in m_strings, because one block of 16 may be filled
    // from several tables or files. An error leaves through fail() as an exception.
    class ScriptParser {
    public:
        ScriptParser(std::vector<Token> const& tokens, int code_page,
            std::vector<CompiledResource>& resources, std::map<std::uint16_t, StringEntry>& strings)
            : m_tokens(tokens)
            , m_code_page(code_page)
            , m_resources(resources)
            , m_strings(strings)
        {
        }

        std::vector<std::string> const& icon_files() const { return m_icon_files; }

        void parse()
        {
            while (!at_end()) {
                Token const& first = peek();
                // STRINGTABLE is the one statement without a name in front, so it has to be
                // recognised before a name is taken.
                if (is_keyword(first, "STRINGTABLE")) {
                    ++m_pos;
                    string_table();
                    continue;
                }
                if (first.kind == TokenKind::Punct)
                    fail(first, "expected a resource name, found '" + first.text + "'");
                // The name may be a number, an identifier or a quoted string; add() tells them
                // apart later.
                Token name = take();
                Token const& type = peek();
                if (is_keyword(type, "DIALOG")) {
                    ++m_pos;
                    dialog(name);
                } else if (is_keyword(type, "MENU")) {
                    ++m_pos;
                    menu(name);
                } else if (is_keyword(type, "ICON")) {
                    ++m_pos;
                    icon(name);
                } else if (is_keyword(type, "ACCELERATORS")) {
                    ++m_pos;
                    accelerators(name);
                } else if (type.kind == TokenKind::End) {
                    fail(name, "the script ends after the resource name " + name.text);
                } else {
                    fail(type,
                        "unknown resource type " + type.text
                            + " (DIALOG, MENU, ICON, ACCELERATORS and STRINGTABLE are known)");
                }
            }
        }

    private:
        [[noreturn]] void fail(Token const& at, std::string const& message) const
        {
            // The end token has no place of its own, so the error is reported at the last real
            // token of the script.
            if (at.kind == TokenKind::End && !m_tokens.empty())
                fail_at(m_tokens.back().file, m_tokens.back().line, message);
            fail_at(at.file, at.line, message);
        }

        bool at_end() const { return m_pos >= m_tokens.size(); }
        // Past the last token it returns an end token instead of reading out of range, so callers
        // can test the kind without checking the position first.
        Token const& peek(std::size_t ahead = 0) const
        {
            static Token const end;
            return m_pos + ahead < m_tokens.size() ? m_tokens[m_pos + ahead] : end;
        }
        // Returns a copy and steps over it. The end of the script is an error here, so callers
        // never receive an end token.
        Token take()
        {
            Token t = peek();
            if (t.kind == TokenKind::End)
                fail(t, "the script ends in the middle of a statement");
            ++m_pos;
            return t;
        }
        // keyword must be given in upper case. Only identifiers match, so a quoted "END" remains
        // text.
        static bool is_keyword(Token const& t, char const* keyword)
        {
            return t.kind == TokenKind::Identifier && upper(t.text) == keyword;
        }
        static bool is_punct(Token const& t, char const* p)
        {
            return t.kind == TokenKind::Punct && t.text == p;
        }
        // The accept functions move on only when the token matches; the expect functions fail when
        // it does not.
        bool accept_punct(char const* p)
        {
            if (is_punct(peek(), p)) {
                ++m_pos;
                return true;
            }
            return false;
        }
        void expect_comma(char const* what)
        {
            if (!accept_punct(","))
                fail(peek(), std::string("expected a comma before ") + what);
        }
        bool accept_begin()
        {
            if (is_keyword(peek(), "BEGIN") || is_punct(peek(), "{")) {
                ++m_pos;
                return true;
            }
            return false;
        }
        bool accept_end()
        {
            if (is_keyword(peek(), "END") || is_punct(peek(), "}")) {
                ++m_pos;
                return true;
            }
            return false;
        }
        void expect_begin(std::string const& what)
        {
            if (!accept_begin())
                fail(peek(), "expected BEGIN to open " + what);
        }

        // Takes any number of options in any order, stopping at the first token that is not one.
        void skip_load_options()
        {
            for (;;) {
                bool found = false;
                for (auto const* o : load_options) {
                    if (is_keyword(peek(), o))
                        found = true;
                }
                if (!found)
                    return;
                ++m_pos;
            }
        }

        // Evaluates an expression starting at m_pos, which the Expression moves forward by
        // reference. Macros were already replaced by the preprocessor, so an identifier met here
        // has no definition and is an error. level says which operators belong to the number;
        // style() asks for a level without | because it handles that one itself.
        std::int64_t number(Expression::Level level = Expression::Level::BitOr)
        {
            if (peek().kind == TokenKind::End)
                fail(peek(), "the script ends where a number was expected");
            Expression e(m_tokens, m_pos, [this](Token const& t) -> std::int64_t {
                fail(t, "unknown name " + t.text + " (is its header included?)");
            });
            return e.parse(level);
        }

        // Accepts signed and unsigned 16-bit values alike: -1 is stored as 0xFFFF, the usual id of
        // a static control, while 65536 is refused.
        std::uint16_t word(char const* what)
        {
            Token at = peek();
            std::int64_t v = number();
            if (v < -32768 || v > 65535)
                fail(at, std::string(what) + " " + std::to_string(v) + " does not fit in 16 bits");
            return static_cast<std::uint16_t>(v);
        }

        // A style list: terms joined by |, each optionally preceded by NOT, which clears its
        // bits from what the statement implies.
        std::uint32_t style(std::uint32_t base)
        {
            // Terms apply from left to right. With a base of WS_BORDER | WS_TABSTOP, the list "NOT
            // WS_TABSTOP | WS_VSCROLL" gives WS_BORDER | WS_VSCROLL.
            std::uint32_t value = base;
            do {
                bool clear = false;
                if (is_keyword(peek(), "NOT")) {
                    ++m_pos;
                    clear = true;
                }
                auto v = static_cast<std::uint32_t>(number(Expression::Level::BitXor));
                value = clear ? value & ~v : value | v;
            } while (accept_punct("|"));
            return value;
        }

        // Converts a token's UTF-8 text to the code page of the script. A character without a
        // counterpart there is an error rather than being replaced.
        Bytes text(Token const& t) const
        {
            auto converted = convert_from_utf8(t.text, m_code_page);
            if (!converted)
                fail(t,
                    "the text \"" + t.text + "\" cannot be written in code page "
                        + std::to_string(m_code_page));
            return *converted;
        }

        Token string_token(char const* what)
        {
            Token t = take();
            if (t.kind != TokenKind::String)
                fail(t, std::string("expected ") + what + " in quotes, found " + t.text);
            return t;
        }

        // Stores a finished resource under either a number or a name. Names are put in upper case,
        // so "main" and MAIN are the same resource. The search for duplicates covers m_resources
        // as a whole, which includes the resources of scripts compiled earlier in the same run.
        void add(Token const& name, std::uint16_t type, Bytes data)
        {
            CompiledResource r;
            r.type = type;
            r.origin = name.file + ":" + std::to_string(name.line);
            if (name.kind == TokenKind::Number) {
                if (name.value <= 0 || name.value > 0xFFFF)
                    fail(name, "resource id " + name.text + " is outside 1..65535");
                r.id = static_cast<std::uint16_t>(name.value);
            } else {
                r.name = upper(name.text);
                if (r.name.empty())
                    fail(name, "a resource name cannot be empty");
                // The name is not converted to a code page as texts are, so it is limited to
                // characters that are the same in all of them.
                for (char c : r.name) {
                    if (static_cast<unsigned char>(c) >= 0x80 || c == '"' || c == '\\')
                        fail(name, "resource name " + name.text + " must be plain ASCII");
                }
            }
            for (auto const& other : m_resources) {
                if (other.type == r.type && other.id == r.id && other.name == r.name)
                    fail(
                        name, "resource " + name.text + " is defined twice; the first is at " + other.origin);
            }
            r.data = std::move(data);
            m_resources.push_back(std::move(r));
        }

        // A number is written as the byte 0xFF and a word, so 100 becomes FF 64 00; anything else
        // is written as zero-terminated text.
        void put_name_or_ordinal(Bytes& out, Token const& t)
        {
            if (t.kind == TokenKind::Number) {
                put_byte(out, 0xFF);
                put_word(out, static_cast<std::uint32_t>(t.value));
            } else {
                put_string(out, text(t));
            }
        }

        // Reads the position, the optional clauses and the controls, then writes the Win16 dialog
        // template. Header and controls are built apart because the header contains the number of
        // controls, which is known only after the last one.
        void dialog(Token const& name)
        {
            skip_load_options();
            std::uint16_t x = word("x");
            expect_comma("y");
            std::uint16_t y = word("y");
            expect_comma("the width");
            std::uint16_t cx = word("width");
            expect_comma("the height");
            std::uint16_t cy = word("height");

            // Used when the dialog has no STYLE clause.
            std::uint32_t dialog_style = WS_POPUP | WS_BORDER | WS_SYSMENU;
            Bytes caption;
            bool has_caption = false;
            bool has_font = false;
            std::uint16_t point_size = 0;
            Bytes face;
            Bytes class_name;
            // A single zero byte means that the dialog has no menu; a MENU clause replaces it.
            Bytes menu_ref { 0 };
            for (;;) {
                Token const& t = peek();
                if (is_keyword(t, "STYLE")) {
                    ++m_pos;
                    // Starts from zero, so a STYLE clause replaces the default style instead of
                    // adding to it.
                    dialog_style = style(0);
                } else if (is_keyword(t, "CAPTION")) {
                    ++m_pos;
                    caption = text(string_token("the caption"));
                    has_caption = true;
                } else if (is_keyword(t, "FONT")) {
                    ++m_pos;
                    point_size = word("point size");
                    expect_comma("the face name");
                    face = text(string_token("the face name"));
                    has_font = true;
                } else if (is_keyword(t, "CLASS")) {
                    ++m_pos;
                    class_name = text(string_token("the class name"));
                } else if (is_keyword(t, "MENU")) {
                    ++m_pos;
                    Token m = take();
                    if (m.kind == TokenKind::Punct)
                        fail(m, "expected a menu name after MENU");
                    menu_ref.clear();
                    put_name_or_ordinal(menu_ref, m);
                } else {
                    break;
                }
            }
            // Added after all clauses are read. If CAPTION or FONT set its bit at once, a STYLE
            // clause further down would erase it.
            if (has_caption)
                dialog_style |= WS_CAPTION;
            if (has_font)
                dialog_style |= DS_SETFONT;

            expect_begin("the controls of dialog " + name.text);
            Bytes items;
            int count = 0;
            while (!accept_end()) {
                // Checked before control() so that a missing END is reported with the dialog's
                // name.
                if (at_end())
                    fail(peek(), "dialog " + name.text + " has no END");
                control(items, name);
                // The template stores the count in one byte.
                if (++count > 255)
                    fail(name, "dialog " + name.text + " has more than 255 controls");
            }

            Bytes out;
            put_dword(out, dialog_style);
            put_byte(out, static_cast<std::uint32_t>(count));
            put_word(out, x);
            put_word(out, y);
            put_word(out, cx);
            put_word(out, cy);
            out.insert(out.end(), menu_ref.begin(), menu_ref.end());
            put_string(out, class_name);
            put_string(out, caption);
            // The style bit decides, not the FONT clause: Windows reads a point size and face name
            // whenever DS_SETFONT is set, so both fields have to be present even if only STYLE
            // asked for them.
            if (dialog_style & DS_SETFONT) {
                put_word(out, point_size);
                put_string(out, face);
            }
            out.insert(out.end(), items.begin(), items.end());
            add(name, TypeDialog, std::move(out));
        }

        // Reads one control statement and appends its template entry to out. The operands are
        // gathered in local variables first, because scripts give them in a different order from
        // the binary form.
        void control(Bytes& out, Token const& dialog_name)
        {
            Token keyword = take();
            ControlKind const* kind = nullptr;
            for (auto const& k : control_kinds) {
                if (is_keyword(keyword, k.keyword))
                    kind = &k;
            }
            if (kind == nullptr)
                fail(keyword, "unknown control statement " + keyword.text + " in dialog " + dialog_name.text);

            // Stays a lone zero, meaning empty text, for the forms that have no text operand.
            Bytes text_field { 0 };
            std::uint16_t id = 0;
            std::uint16_t x = 0, y = 0, cx = 0, cy = 0;
            Bytes class_field;
            std::uint32_t control_style = WS_CHILD | WS_VISIBLE | kind->style;

            // Reads the first operand together with the comma behind it. Where ordinals are
            // allowed, a number refers to a resource: ICON 100 gives FF 64 00.
            auto text_or_ordinal = [&](bool allow_ordinal) {
                Token t = take();
                text_field.clear();
                if (t.kind == TokenKind::String) {
                    put_string(text_field, text(t));
                } else if (allow_ordinal && t.kind == TokenKind::Number) {
                    put_byte(text_field, 0xFF);
                    put_word(text_field, static_cast<std::uint32_t>(t.value));
                } else if (allow_ordinal && t.kind == TokenKind::Identifier) {
                    // An icon named without quotes, as rc allows.
                    put_string(text_field, text(t));
                } else {
                    fail(t, "expected the control's text in quotes, found " + t.text);
                }
                expect_comma("the control id");
            };
            auto rectangle = [&](bool size_optional) {
                x = word("x");
                expect_comma("y");
                y = word("y");
                // An ICON may stop after y, which leaves width and height at 0. A comma at this
                // point always starts the size, so a style for an icon can be given only after
                // both values.
                if (size_optional && !is_punct(peek(), ","))
                    return;
                expect_comma("the width");
                cx = word("width");
                expect_comma("the height");
                cy = word("height");
            };

            switch (kind->form) {
            case ControlForm::Text:
                text_or_ordinal(false);
                id = word("control id");
                expect_comma("x");
                rectangle(false);
                break;
            case ControlForm::NoText:
                id = word("control id");
                expect_comma("x");
                rectangle(false);
                break;
            case ControlForm::Icon:
                text_or_ordinal(true);
                id = word("control id");
                expect_comma("x");
                rectangle(true);
                break;
            case ControlForm::Generic: {
                text_or_ordinal(true);
                id = word("control id");
                expect_comma("the class");
                Token cls = take();
                if (cls.kind != TokenKind::String && cls.kind != TokenKind::Identifier)
                    fail(cls, "expected a window class, found " + cls.text);
                // The comparison ignores case, so "button" and BUTTON both become 0x80; a name not
                // in the table is kept as text.
                for (auto const& p : predefined_classes) {
                    if (upper(cls.text) == p.name)
                        put_byte(class_field, p.code);
                }
                if (class_field.empty()) {
                    Bytes name = text(cls);
                    if (name.empty())
                        fail(cls, "the window class cannot be empty");
                    put_string(class_field, name);
                }
                expect_comma("the style");
                // The style is a required operand here and starts from the two bits that every
                // control gets, so NOT WS_VISIBLE creates a hidden control.
                control_style = style(WS_CHILD | WS_VISIBLE);
                expect_comma("x");
                rectangle(false);
                break;
            }
            }
            // CONTROL has already read its class and style. The other statements take the class
            // from their row and may end with a style list, which modifies the implied style: NOT
            // WS_TABSTOP takes a button out of the tab order.
            if (kind->form != ControlForm::Generic) {
                put_byte(class_field, kind->class_code);
                if (accept_punct(","))
                    control_style = style(control_style);
            }

            put_word(out, x);
            put_word(out, y);
            put_word(out, cx);
            put_word(out, cy);
            put_word(out, id);
            put_dword(out, control_style);
            out.insert(out.end(), class_field.begin(), class_field.end());
            out.insert(out.end(), text_field.begin(), text_field.end());
            // The length of the control's creation data, of which there is none.
            put_byte(out, 0);
        }

        void menu(Token const& name)
        {
            skip_load_options();
            expect_begin("menu " + name.text);
            Bytes out;
            // The two zero words are the menu header: the version and the size of additional
            // header data.
            put_word(out, 0);
            put_word(out, 0);
            menu_items(out, name, "menu " + name.text);
            add(name, TypeMenu, std::move(out));
        }

        // Commas between options are optional, so ", GRAYED, CHECKED" and "GRAYED CHECKED" give
        // the same flags. It stops without consuming the first token that is neither a comma nor
        // an option, such as the next MENUITEM or BEGIN.
        std::uint16_t menu_options()
        {
            std::uint16_t flags = 0;
            for (;;) {
                accept_punct(",");
                Token const& t = peek();
                if (is_keyword(t, "GRAYED"))
                    flags |= MenuGrayed;
                else if (is_keyword(t, "INACTIVE"))
                    flags |= MenuInactive;
                else if (is_keyword(t, "CHECKED"))
                    flags |= MenuChecked;
                else if (is_keyword(t, "MENUBARBREAK"))
                    flags |= MenuBarBreak;
                else if (is_keyword(t, "MENUBREAK"))
                    flags |= MenuBreak;
                else if (is_keyword(t, "HELP"))
                    flags |= MenuHelp;
                else
                    return flags;
                ++m_pos;
            }
        }

        // Items of one level; the last one carries MF_END.
        void menu_items(Bytes& out, Token const& where, std::string const& what)
        {
            // Offset of the flag word of the latest item on this level. An offset is kept rather
            // than a pointer because out may move in memory as it grows.
            std::size_t last_flags = std::string::npos;
            while (!accept_end()) {
                if (at_end())
                    fail(peek(), what + " has no END");
                Token keyword = take();
                last_flags = out.size();
                if (is_keyword(keyword, "MENUITEM")) {
                    if (is_keyword(peek(), "SEPARATOR")) {
                        ++m_pos;
                        // A separator is an item whose flags, id and text are all empty, five
                        // bytes in total.
                        put_word(out, 0);
                        put_word(out, 0);
                        put_byte(out, 0);
                        continue;
                    }
                    Bytes label = text(string_token("the menu item's text"));
                    expect_comma("the command id");
                    std::uint16_t id = word("command id");
                    std::uint16_t flags = menu_options();
                    put_word(out, flags);
                    put_word(out, id);
                    put_string(out, label);
                } else if (is_keyword(keyword, "POPUP")) {
                    Token label_token = string_token("the pop-up's text");
                    Bytes label = text(label_token);
                    std::uint16_t flags = menu_options();
                    // A pop-up has no command id; its text follows the flags directly.
                    put_word(out, flags | MenuPopup);
                    put_string(out, label);
                    expect_begin("pop-up " + label_token.text);
                    // The nested items are written right behind the pop-up. The call has a
                    // last_flags of its own, so this level still refers to the pop-up afterwards:
                    // a pop-up that ends its level gets 0x10 | 0x80 = 0x90.
                    menu_items(out, label_token, "pop-up \"" + label_token.text + "\"");
                } else {
                    fail(keyword, "expected MENUITEM or POPUP in " + what + ", found " + keyword.text);
                }
            }
            // An empty level is refused, since there would be no item to carry the end mark.
            if (last_flags == std::string::npos)
                fail(where, what + " has no items");
            // Flags are stored low byte first, so the byte at this offset is the one that holds
            // MenuEnd.
            out[last_flags] |= MenuEnd;
        }

        // Each entry: the key ("a" a character, "^A" a control character, or a number), the
        // command id and options; its Win16 form is a flag byte, the key and the id.
        void accelerators(Token const& name)
        {
            skip_load_options();
            expect_begin("accelerator table " + name.text);
            Bytes out;
            std::size_t last_flags = std::string::npos;
            while (!accept_end()) {
                if (at_end())
                    fail(peek(), "accelerator table " + name.text + " has no END");
                Token at = peek();
                std::uint16_t key = 0;
                bool is_text = at.kind == TokenKind::String;
                if (is_text) {
                    ++m_pos;
                    Bytes t = text(at);
                    // "^C" becomes 3, the code of Ctrl+C: 'C' - 'A' + 1. The case of the letter
                    // does not matter.
                    if (t.size() == 2 && t[0] == '^' && std::isalpha(t[1]))
                        key = static_cast<std::uint16_t>(std::toupper(t[1]) - 'A' + 1);
                    else if (t.size() == 1)
                        key = t[0];
                    else
                        fail(at, "an accelerator key is one character or ^ and a letter, not \"" + at.text + "\"");
                } else {
                    key = word("accelerator key");
                }
                expect_comma("the command id");
                std::uint16_t id = word("command id");
                std::uint8_t flags = 0;
                // ASCII has no bit of its own, being what the absence of VIRTKEY means. It is
                // remembered only to detect that both were given.
                bool ascii = false;
                while (accept_punct(",")) {
                    Token option = take();
                    if (is_keyword(option, "VIRTKEY"))
                        flags |= AccelVirtKey;
                    else if (is_keyword(option, "ASCII"))
                        ascii = true;
                    else if (is_keyword(option, "NOINVERT"))
                        flags |= AccelNoInvert;
                    else if (is_keyword(option, "SHIFT"))
                        flags |= AccelShift;
                    else if (is_keyword(option, "CONTROL"))
                        flags |= AccelControl;
                    else if (is_keyword(option, "ALT"))
                        flags |= AccelAlt;
                    else
                        fail(option,
                            "unknown accelerator option " + option.text
                                + " (VIRTKEY, ASCII, NOINVERT, SHIFT, CONTROL and ALT are known)");
                }
                if (ascii && (flags & AccelVirtKey))
                    fail(at, "an accelerator is either VIRTKEY or ASCII, not both");
                // The virtual key codes of letters and digits equal their upper-case character
                // codes, so "A" (0x41) can be used directly while "a" (0x61) is refused.
                if (is_text && (flags & AccelVirtKey) && (key < '0' || key > 'Z' || (key > '9' && key < 'A')))
                    fail(at, "a VIRTKEY given in quotes must be a letter or digit");
                // ALT is left out of the test, as it may be combined with a character key as well.
                if (!(flags & AccelVirtKey) && (flags & (AccelShift | AccelControl)))
                    fail(at, "SHIFT and CONTROL apply to VIRTKEY accelerators only");
                // Each entry takes five bytes, starting with the flag byte, which receives
                // AccelEnd below if no other entry follows.
                last_flags = out.size();
                put_byte(out, flags);
                put_word(out, key);
                put_word(out, id);
            }
            if (last_flags == std::string::npos)
                fail(name, "accelerator table " + name.text + " has no entries");
            out[last_flags] |= AccelEnd;
            add(name, TypeAccelerator, std::move(out));
        }

        // The file name is relative to the script that holds the statement, which for an included
        // script is that script's own directory. The path is recorded only after the icon was
        // compiled, and compile_resources() reports it among the files read.
        void icon(Token const& name)
        {
            skip_load_options();
            Token file = string_token("the icon file name");
            auto path = std::filesystem::path(file.file).parent_path() / file.text;
            add(name, TypeIcon, compile_icon_file(path.string()));
            m_icon_files.push_back(path.string());
        }

        // Checks each string and collects it by id; the binary blocks are made in
        // compile_resources() once all scripts are parsed. The comma between id and text is
        // optional.
        void string_table()
        {
            skip_load_options();
            expect_begin("the string table");
            while (!accept_end()) {
                if (at_end())
                    fail(peek(), "the string table has no END");
                Token at = peek();
                std::int64_t id = number();
                if (id < 0 || id > 0xFFFF)
                    fail(at, "string id " + std::to_string(id) + " is outside 0..65535");
                accept_punct(",");
                Token t = string_token("the string");
                Bytes bytes = text(t);
                // The length is stored in one byte. It is measured after conversion, so
                // double-byte characters count twice.
                if (bytes.size() > 255)
                    fail(t,
                        "a string table entry holds at most 255 bytes; this one has "
                            + std::to_string(bytes.size()));
                auto key = static_cast<std::uint16_t>(id);
                // The map is shared by all scripts of the run, so an id must be unique across
                // files, not just within one table.
                auto it = m_strings.find(key);
                if (it != m_strings.end())
                    fail(at,
                        "string " + std::to_string(id) + " is defined twice; the first is at "
                            + it->second.origin);
                m_strings[key] = { std::move(bytes), at.file + ":" + std::to_string(at.line) };
            }
        }

    public:
        std::vector<std::string> m_icon_files;

    private:
        // Held by reference, so the Preprocessor that owns the tokens has to outlive the parser.
        std::vector<Token> const& m_tokens;
        std::size_t m_pos = 0;
        int m_code_page;
        std::vector<CompiledResource>& m_resources;
        std::map<std::uint16_t, StringEntry>& m_strings;
    };

}

// Compiles the scripts in order into one list of resources, then adds the string blocks. A
// CompileError ends the run: its message goes to error, the resources are dropped, and files_read
// keeps what was recorded up to then.
ResourceResult compile_resources(
    std::vector<SourceFile> const& files, std::vector<std::string> const& include_dirs)
{
    ResourceResult result;
    std::map<std::uint16_t, StringEntry> strings;
    try {
        for (auto const& file : files) {
            if (!is_supported_code_page(file.code_page))
                throw CompileError(file.path + ": code page " + std::to_string(file.code_page)
                    + " is not one of 1252, 950 and 932");
            Preprocessor pre(include_dirs);
            pre.run(file.path);
            for (auto const& f : pre.files_read())
                result.files_read.push_back(f);
            ScriptParser parser(pre.tokens(), file.code_page, result.resources, strings);
            parser.parse();
            for (auto const& f : parser.icon_files())
                result.files_read.push_back(f);
        }
        // Windows keeps strings in blocks of 16; block n + 1 holds the ids 16n to 16n + 15.
        std::map<std::uint16_t, Bytes> blocks;
        for (auto const& [id, entry] : strings) {
            // For id 100 this is (100 >> 4) + 1 = 7; the string takes place 100 & 15 = 4 in that
            // block.
            auto block = static_cast<std::uint16_t>((id >> 4) + 1);
            auto& data = blocks[block];
            if (data.empty())
                data.assign(16, 0);
        }
        for (auto& [block, data] : blocks) {
            Bytes out;
            for (int i = 0; i < 16; ++i) {
                // Reverses the computation above: block 7 and place 4 give (6 << 4) | 4 = 100.
                auto id = static_cast<std::uint16_t>(((block - 1) << 4) | i);
                auto it = strings.find(id);
                if (it == strings.end()) {
                    // A missing string still takes a zero length byte, because Windows finds an
                    // entry by counting from the start of the block.
                    put_byte(out, 0);
                    continue;
                }
                // Strings are stored with a length in front and no closing zero.
                put_byte(out, static_cast<std::uint32_t>(it->second.text.size()));
                out.insert(out.end(), it->second.text.begin(), it->second.text.end());
            }
            CompiledResource r;
            r.type = TypeString;
            r.id = block;
            r.data = std::move(out);
            r.origin = "string table";
            result.resources.push_back(std::move(r));
        }
        result.ok = true;
    } catch (CompileError const& e) {
        result.error = e.what();
        // Resources finished before the error are discarded, so a failed run does not hand out a
        // partial result.
        result.resources.clear();
    }
    return result;
}

}
