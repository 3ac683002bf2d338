// The manual page q472(1), in the man macros, from the parsed help texts.
#include "tools/manual/help_text.h"

#include <cctype>

namespace manual {

namespace {

    // Text as roff shows it literally: backslashes and minus signs escaped, and a line that
    // would start with a control character guarded.
    std::string escape(std::string_view text)
    {
        // Works character by character, so its own backslashes are not escaped again: "--id"
        // becomes "\-\-id". Guarding the start of a line is left to text_line.
        std::string out;
        for (char c : text) {
            if (c == '\\')
                out += "\\e";
            else if (c == '-')
                out += "\\-";
            else
                out += c;
        }
        return out;
    }

    std::string text_line(std::string_view text)
    {
        std::string e = escape(text);
        // The guard is added after escaping, which would otherwise turn its backslash into "\e".
        // Only the first character matters, as roff looks for requests at the start of a line.
        if (!e.empty() && (e.front() == '.' || e.front() == '\''))
            e = "\\&" + e;
        return e + "\n";
    }

    // Digits count inside a placeholder, but term also asks for a capital at its start, so a plain
    // number is not set in italics.
    bool placeholder_char(char c) { return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)); }

    // A command or option line: the first word in bold, upper-case placeholders (FILE, ID)
    // in italics, the rest as it is.
    std::string term(std::string_view text)
    {
        std::string out;
        size_t first = text.find(' ');
        std::string_view head = text.substr(0, first);
        // The font change comes first on the line, so a term that begins with a dot needs no
        // guard.
        out += "\\fB" + escape(head) + "\\fR";
        if (first == std::string_view::npos)
            return out + "\n";
        std::string_view rest = text.substr(first);
        for (size_t i = 0; i < rest.size();) {
            // A run of capitals counts only as a whole word of two or more characters. In "insert
            // ID|LABEL [A:|B:]" ID and LABEL turn italic, while A and B stay plain.
            bool word_start = i == 0 || !std::isalnum(static_cast<unsigned char>(rest[i - 1]));
            size_t j = i;
            while (j < rest.size() && placeholder_char(rest[j]))
                ++j;
            bool word_end = j == rest.size() || !std::isalnum(static_cast<unsigned char>(rest[j]));
            if (word_start && word_end && j - i >= 2 && std::isupper(static_cast<unsigned char>(rest[i]))) {
                // Needs no escaping, since the run holds only capitals and digits.
                out += "\\fI" + std::string(rest.substr(i, j - i)) + "\\fR";
                i = j;
            } else {
                // Moves on by one character. The tail of a rejected run is not taken later,
                // because the character before it is alphanumeric.
                out += escape(rest.substr(i, 1));
                ++i;
            }
        }
        return out + "\n";
    }

    // Appends the blocks to out. With per_command set, each definition is followed by the help of
    // the command its term begins with; the nested call passes null, so the recursion goes one
    // level deep.
    void blocks(std::string& out, std::vector<Block> const& list,
        std::vector<std::pair<std::string, HelpText>> const* per_command)
    {
        char const* para = ".PP\n";
        for (auto const& b : list) {
            switch (b.kind) {
            case Block::Kind::Paragraph:
                out += para;
                for (auto const& l : b.lines)
                    out += text_line(l);
                break;
            case Block::Kind::Preformatted:
                out += para;
                // Filling is switched off so that roff keeps the line breaks, and must be switched
                // on again or the text after it would stay unfilled.
                out += ".nf\n";
                for (auto const& l : b.lines)
                    out += text_line(l);
                out += ".fi\n";
                break;
            case Block::Kind::Definitions:
                for (auto const& e : b.entries) {
                    // .TP takes the next line as its tag, so the term has to be exactly one line,
                    // with the body after it.
                    out += ".TP\n";
                    out += term(e.term);
                    out += text_line(e.body);
                    if (!per_command)
                        continue;
                    std::string name = e.term.substr(0, e.term.find(' '));
                    for (auto const& [cmd, text] : *per_command) {
                        if (cmd != name)
                            continue;
                        // The indent keeps the command's own help under its entry; the matching
                        // .RE brings the next entry back to the outer level.
                        out += ".RS\n";
                        if (!text.usage.empty()) {
                            out += ".PP\n";
                            out += term(text.usage);
                        }
                        for (auto const& s : text.sections) {
                            // Written as plain text with a colon, because a section macro here
                            // would break out of the indented entry.
                            if (!s.title.empty())
                                out += ".PP\n" + text_line(s.title + ":");
                            blocks(out, s.blocks, nullptr);
                        }
                        out += ".RE\n";
                    }
                }
                break;
            }
        }
    }

    std::string upper(std::string s)
    {
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

}

std::string roff_page(ManualInput const& in)
{
    std::string out;
    out += ".TH Q472 1 \"\" \"q472 " + escape(in.version) + "\" \"User Commands\"\n";
    // File names and registers read better whole than hyphenated, ragged than stretched.
    out += ".nh\n.ad l\n";
    // The first sentence of the description names the tool.
    std::string what;
    std::vector<Block> description;
    // parse_help drops an empty untitled section, so the first one may already have a title and is
    // then no description.
    if (!in.help.sections.empty() && in.help.sections.front().title.empty())
        description = in.help.sections.front().blocks;
    if (!description.empty() && description.front().kind == Block::Kind::Paragraph) {
        what = description.front().lines.front();
        // Keeps the text up to and including the first full stop followed by a space. "A PC of
        // 1994, simulated. Second sentence." ends as "a PC of 1994, simulated" once the dot is
        // gone and the capital lowered. Only this copy changes; the description keeps its wording.
        if (size_t dot = what.find(". "); dot != std::string::npos)
            what.resize(dot + 1);
        while (!what.empty() && what.back() == '.')
            what.pop_back();
        if (!what.empty())
            what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    }
    out += ".SH NAME\n";
    // Name, escaped dash and summary on one line is the form that whatis and apropos index.
    out += "q472 \\- " + escape(what.empty() ? "the Q472 utility set in a simulated PC" : what) + "\n";
    out += ".SH SYNOPSIS\n";
    out += term(in.help.usage.empty() ? "q472 COMMAND" : in.help.usage);
    if (!description.empty()) {
        out += ".SH DESCRIPTION\n";
        blocks(out, description, nullptr);
    }
    for (auto const& s : in.help.sections) {
        if (s.title.empty())
            continue;
        out += ".SH " + escape(upper(s.title)) + "\n";
        // The title is compared as parsed, in lower case; upper worked on a copy.
        blocks(out, s.blocks, s.title == "commands" ? &in.per_command : nullptr);
    }
    // A ManualInput whose script was never set has no sections, which is how the page knows to
    // leave this part out.
    if (!in.script.sections.empty()) {
        out += ".SH SCRIPTS\n";
        if (!in.script.usage.empty())
            out += ".PP\n" + term(in.script.usage);
        for (auto const& s : in.script.sections) {
            if (!s.title.empty())
                out += ".SS " + escape(s.title) + "\n";
            blocks(out, s.blocks, nullptr);
        }
    }
    return out;
}

}
