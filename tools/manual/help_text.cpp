/*
 * Turns printed help text into a usage string and a list of titled sections made of paragraphs,
 * definition lists and preformatted lines. The text is first cut into lines with their indentation
 * measured; parse_help then walks them once, and the indentation decides where a line goes.
 * Left-margin lines are headings or paragraph text, while a run of indented lines is handed over
 * whole, because its column layout shows only when the lines are compared. Blocks are always added
 * to the last section, so the order of the text is kept.
 */
#include "tools/manual/help_text.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace manual {

Section const* HelpText::find(std::string_view title) const
{
    // With duplicate titles the first one wins. The pointer refers into sections, so it holds only
    // while that vector is unchanged.
    for (auto const& s : sections)
        if (s.title == title)
            return &s;
    return nullptr;
}

namespace {

    struct Line {
        std::string text; // without its indentation
        size_t indent = 0;
        bool blank = true;
    };

    std::vector<Line> split_lines(std::string_view text)
    {
        std::vector<Line> lines;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view raw = text.substr(pos, end - pos);
            // Trimming comes before measuring, so a line of spaces alone counts as blank and ends
            // a paragraph or run.
            while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\r'))
                raw.remove_suffix(1);
            Line l;
            // An empty line makes the search return npos; min turns that into 0, without which
            // substr would throw.
            l.indent = std::min(raw.find_first_not_of(' '), raw.size());
            l.text = std::string(raw.substr(l.indent));
            l.blank = l.text.empty();
            lines.push_back(std::move(l));
            pos = end + 1;
        }
        return lines;
    }

    // "commands:", "exit codes: 0 done, ..." at the left margin: a short lower-case title.
    bool heading(Line const& l, std::string& title, std::string& rest)
    {
        if (l.blank || l.indent != 0)
            return false;
        size_t colon = l.text.find(':');
        if (colon == std::string::npos || colon == 0 || colon > 30)
            return false;
        std::string t = l.text.substr(0, colon);
        if (!std::islower(static_cast<unsigned char>(t[0])))
            return false;
        int words = 1;
        for (char c : t) {
            if (c == ' ')
                ++words;
            else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
                return false;
        }
        // The colon must end the line or be followed by a space, so "a:b" stays ordinary text.
        if (words > 4 || (colon + 1 < l.text.size() && l.text[colon + 1] != ' '))
            return false;
        title = t;
        size_t r = l.text.find_first_not_of(' ', colon + 1);
        rest = r == std::string::npos ? "" : l.text.substr(r);
        return true;
    }

    // Column where the text after a gap of two or more spaces starts, or 0.
    size_t gap_column(Line const& l)
    {
        // The result counts from the left margin, indentation included: "--log" at indent 2 with
        // 13 spaces after it gives 2 + 18 = 20.
        size_t g = l.text.find("  ");
        if (g == std::string::npos || g == 0)
            return 0;
        size_t b = l.text.find_first_not_of(' ', g);
        return b == std::string::npos ? 0 : l.indent + b;
    }

    void append_words(std::string& to, std::string const& text)
    {
        if (!to.empty() && !text.empty())
            to += ' ';
        to += text;
    }

    // One run of indented lines, between blank lines or left-margin lines.
    std::vector<Block> indented_run(std::vector<Line> const& run)
    {
        std::vector<Block> out;
        // The run must not be empty. Its first line sets the level at which terms stand.
        size_t base = run.front().indent;
        // Terms and descriptions side by side: a column most of the gapped lines agree on.
        std::map<size_t, int> columns;
        for (auto const& l : run)
            if (l.indent == base)
                if (size_t c = gap_column(l))
                    ++columns[c];
        size_t column = 0;
        // A column needs two votes, so a single chance gap makes no list. The map ascends and only
        // a higher count replaces the choice, so a tie keeps the leftmost column.
        for (auto [c, n] : columns)
            if (n >= 2 && (column == 0 || n > columns[column]))
                column = c;
        Block* current = nullptr;
        auto open = [&](Block::Kind kind) -> Block& {
            // Neighbours of the same kind share a block. The pointer is taken again after each
            // push_back, which may move the blocks.
            if (!current || current->kind != kind) {
                out.push_back(Block { kind, {}, {} });
                current = &out.back();
            }
            return *current;
        };
        for (size_t i = 0; i < run.size(); ++i) {
            Line const& l = run[i];
            // One space before the column is enough here: with base 2 and column 20, the 17
            // characters of "--screenshot FILE" leave index 17 as the space and the description
            // starts at 18.
            if (l.indent == base && column > base && l.text.size() > column - base
                && l.text[column - base - 1] == ' ') {
                std::string term = l.text.substr(0, column - base);
                while (!term.empty() && term.back() == ' ')
                    term.pop_back();
                Block& b = open(Block::Kind::Definitions);
                b.entries.push_back({ term, l.text.substr(column - base) });
                while (i + 1 < run.size() && run[i + 1].indent >= column)
                    append_words(b.entries.back().body, run[++i].text);
                continue;
            }
            // Without a column split, deeper lines below a term are its description.
            if (l.indent == base && i + 1 < run.size() && run[i + 1].indent > base) {
                Block& b = open(Block::Kind::Definitions);
                b.entries.push_back({ l.text, "" });
                while (i + 1 < run.size() && run[i + 1].indent > base)
                    append_words(b.entries.back().body, run[++i].text);
                continue;
            }
            Block& b = open(Block::Kind::Preformatted);
            // Indentation is kept relative to base; min stops the unsigned subtraction from
            // wrapping on a line further left.
            b.lines.push_back(std::string(l.indent - std::min(l.indent, base), ' ') + l.text);
        }
        return out;
    }

}

HelpText parse_help(std::string_view text)
{
    HelpText help;
    help.sections.push_back({});
    auto lines = split_lines(text);
    Block* paragraph = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        Line const& l = lines[i];
        Section& section = help.sections.back();
        if (l.blank) {
            paragraph = nullptr;
            continue;
        }
        std::string title, rest;
        if (heading(l, title, rest)) {
            // The rest of a heading line and the indented lines under it are one paragraph.
            while (i + 1 < lines.size() && !lines[i + 1].blank && lines[i + 1].indent > 0
                && !rest.empty())
                append_words(rest, lines[++i].text);
            paragraph = nullptr;
            if (title == "usage") {
                help.usage = rest;
                continue;
            }
            help.sections.push_back({ title, {} });
            if (!rest.empty())
                help.sections.back().blocks.push_back({ Block::Kind::Paragraph, { rest }, {} });
            continue;
        }
        if (l.indent == 0) {
            // The pointer goes into section.blocks, so it is cleared before anything else is added
            // there.
            if (!paragraph) {
                section.blocks.push_back({ Block::Kind::Paragraph, { "" }, {} });
                paragraph = &section.blocks.back();
            }
            append_words(paragraph->lines.front(), l.text);
            continue;
        }
        paragraph = nullptr;
        std::vector<Line> run;
        while (i < lines.size() && !lines[i].blank && lines[i].indent > 0)
            run.push_back(lines[i++]);
        // The inner loop stopped on the first line after the run, and the outer ++i would skip it.
        --i;
        for (auto& b : indented_run(run))
            section.blocks.push_back(std::move(b));
    }
    // The untitled section goes only if another remains, so even empty text yields one section.
    if (help.sections.front().blocks.empty() && help.sections.size() > 1)
        help.sections.erase(help.sections.begin());
    return help;
}

}
