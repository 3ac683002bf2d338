// The tool's help text read back as structure: sections, paragraphs, definition lists and
// preformatted lines, so that the manual page and the shell completion are made from the
// very text `q472 help` prints and cannot drift from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace manual {

struct Entry {
    std::string term;
    std::string body; // the description, lines joined by single spaces
};

struct Block {
    enum class Kind { Paragraph, Preformatted, Definitions };
    Kind kind = Kind::Paragraph;
    std::vector<std::string> lines; // Paragraph: one string; Preformatted: lines as printed
    std::vector<Entry> entries;     // Definitions
};

struct Section {
    std::string title; // empty for the text before the first heading
    std::vector<Block> blocks;
};

struct HelpText {
    std::string usage; // after "usage: "
    std::vector<Section> sections;

    Section const* find(std::string_view title) const;
};

HelpText parse_help(std::string_view text);

// The manual page in roff (man macros). PER_COMMAND pairs a command name with the text of
// `q472 help NAME`; SCRIPT is the text of `q472 help script`, either may be empty.
struct ManualInput {
    HelpText help;
    std::vector<std::pair<std::string, HelpText>> per_command;
    HelpText script;
    std::string version;
};
std::string roff_page(ManualInput const& in);

// The word tables of the bash completion, as bash assignments.
std::string completion_tables(HelpText const& help);

}
