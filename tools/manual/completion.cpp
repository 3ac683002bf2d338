// The word tables of the bash completion, read from the synopses in the help: which
// commands there are, which words follow each, which options take what kind of value.
#include "tools/manual/help_text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace manual {

namespace {

    // One blank-separated piece of a synopsis. A piece such as "[--force]" both begins and ends
    // its group, so both flags are set.
    struct Token {
        std::string word; // without brackets
        bool closes = false; // the token ended an optional group: an option there has no value
        bool optional = false; // the token began an optional group
    };

    // Splits a synopsis into its alternatives, each a list of tokens. "list | insert ID [--drive
    // X]" gives "list" alone, and then "insert", "ID", "--drive" marked optional and "X" marked
    // closing.
    std::vector<std::vector<Token>> alternatives(std::string_view synopsis)
    {
        // One list exists from the start, so callers can use front() even for an empty synopsis.
        std::vector<std::vector<Token>> alts(1);
        int depth = 0;
        size_t pos = 0;
        while (pos < synopsis.size()) {
            size_t end = synopsis.find(' ', pos);
            if (end == std::string_view::npos)
                end = synopsis.size();
            std::string_view raw = synopsis.substr(pos, end - pos);
            pos = end + 1;
            if (raw.empty())
                continue;
            // Only a bar outside all brackets starts a new alternative.
            if (raw == "|" && depth == 0) {
                alts.emplace_back();
                continue;
            }
            Token t;
            t.optional = raw.front() == '[';
            t.closes = raw.back() == ']';
            for (char c : raw) {
                if (c == '[')
                    ++depth;
                else if (c == ']')
                    --depth;
                else
                    t.word += c;
            }
            // A lone bar inside brackets is dropped, so "[a | b]" leaves both words in the same
            // list.
            if (t.word != "|")
                alts.back().push_back(t);
        }
        return alts;
    }

    // Tells literal words from placeholders: "new" and "read-only" pass, while "FILE", "us|de" and
    // "x1" do not.
    bool is_word(std::string const& w)
    {
        if (w.empty() || !std::islower(static_cast<unsigned char>(w[0])))
            return false;
        for (char c : w)
            if (!std::islower(static_cast<unsigned char>(c)) && c != '-')
                return false;
        return true;
    }

    // What is completed in the place of a placeholder or a list of literal choices.
    std::string kind(std::string const& option, std::string const& placeholder)
    {
        // An option named script has its own kind whatever its placeholder says.
        if (option == "script")
            return "script";
        if (placeholder.find("COMMAND") != std::string::npos) {
            // help COMMAND|script: the command names and any literal words beside them.
            std::string words = "command:";
            size_t pos = 0;
            // The last word ends at the text's length, which moves pos one beyond it and stops the
            // loop. For "COMMAND|script" the first part fails is_word, and the result is
            // "command:script".
            while (pos <= placeholder.size()) {
                size_t bar = std::min(placeholder.find('|', pos), placeholder.size());
                std::string w = placeholder.substr(pos, bar - pos);
                if (is_word(w))
                    words += (words.back() == ':' ? "" : ",") + w;
                pos = bar + 1;
            }
            return words;
        }
        // "us|de" becomes "words:us,de". A capital letter marks a placeholder, so "NAME|PATH"
        // gives "none", but a colon anywhere lifts that rule: "A:|B:" stays literal as
        // "words:A:,B:".
        if (placeholder.find('|') != std::string::npos) {
            std::string words = "words:";
            bool literal = true;
            for (char c : placeholder) {
                if (c == '|')
                    words += ',';
                else
                    words += c;
                if (std::isupper(static_cast<unsigned char>(c)) && placeholder.find(':') == std::string::npos)
                    literal = false;
            }
            if (placeholder == "ID|LABEL")
                return "disk";
            return literal ? words : "none";
        }
        // Cutting at the first dot lets "FILE..." match "FILE"; the full placeholder then decides
        // whether the kind repeats.
        std::string p = placeholder.substr(0, placeholder.find('.'));
        if (p == "DIR")
            return "dir";
        if (p == "FILE" || p == "SOURCE" || p == "TARGET")
            return placeholder.ends_with("...") ? "file..." : "file";
        return "none";
    }

    // Makes one single-quoted shell word. A quote inside closes the string, adds an escaped quote
    // and opens it again, so it's becomes 'it'\''s'.
    std::string quote(std::string const& s)
    {
        std::string out = "'";
        for (char c : s)
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }

    std::string join(std::vector<std::string> const& words)
    {
        std::string out;
        for (auto const& w : words)
            out += (out.empty() ? "" : " ") + w;
        return out;
    }

}

// Collects the options, subcommands and argument kinds under keys such as "disk" or "disk insert",
// then prints them as bash variables. The options section is read first and its entries are filed
// under the empty key, which is emptied before the commands are read.
std::string completion_tables(HelpText const& help)
{
    std::vector<std::string> commands;
    std::vector<std::string> global;
    std::map<std::string, std::vector<std::string>> options, positionals;
    std::map<std::string, std::vector<std::string>> subs;
    std::map<std::string, std::string> optarg;

    // Records the option at tokens[i] under the key. The index is a reference because a value in
    // the following token is consumed here; the caller's loop would otherwise count it as a
    // positional argument.
    auto add_option = [&](std::string const& key, std::vector<Token> const& tokens, size_t& i) {
        if (tokens[i].word.find("|--") != std::string::npos) {
            // [--sanitize|--tsan]: flags that exclude each other
            std::string const& w = tokens[i].word;
            for (size_t pos = 0; pos < w.size();) {
                size_t bar = std::min(w.find('|', pos), w.size());
                auto& list = options[key];
                list.push_back(w.substr(pos, bar - pos));
                pos = bar + 1;
            }
            return;
        }
        std::string name = tokens[i].word.substr(2);
        std::string value;
        // "--edition=us|de" gives the name "edition" and the value "us|de", stored as
        // "words:us,de".
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            // The next token is a value only if it belongs to the same group. In "[--force] FILE"
            // the group has closed, and in "--log [FILE]" the next token opens its own, so both
            // leave FILE as a positional argument.
            name.resize(eq);
        } else if (!tokens[i].closes && i + 1 < tokens.size() && !tokens[i + 1].optional
            && !tokens[i + 1].word.starts_with("--")) {
            value = tokens[++i].word;
        }
        auto& list = options[key];
        // Several alternatives can repeat an option under one key, so it is listed once; a later
        // value replaces the earlier kind.
        if (std::find(list.begin(), list.end(), "--" + name) == list.end())
            list.push_back("--" + name);
        // Global options are keyed by their name alone, command options with the command in front,
        // as in "new --edition".
        if (!value.empty())
            optarg[(key.empty() ? "" : key + " ") + "--" + name] = kind(name, value);
    };

    if (auto const* s = help.find("options"))
        for (auto const& b : s->blocks)
            for (auto const& e : b.entries) {
                auto alts = alternatives(e.term);
                // Only the first alternative of a term is read here.
                for (size_t i = 0; i < alts.front().size(); ++i)
                    if (alts.front()[i].word.starts_with("--"))
                        add_option("", alts.front(), i);
            }
    // The empty key is removed because bash rejects an empty subscript in an associative array.
    global = options[""];
    options.erase("");
    // "--help" is offered in any case, "--version" only if the help text mentions it somewhere;
    // neither is added twice.
    for (auto const& g : { "--help", "--version" }) {
        bool mentioned = false;
        for (auto const& s : help.sections)
            for (auto const& b : s.blocks) {
                for (auto const& e : b.entries)
                    mentioned = mentioned || e.term.find(g) != std::string::npos;
                for (auto const& l : b.lines)
                    mentioned = mentioned || l.find(g) != std::string::npos;
            }
        if ((mentioned || std::string_view(g) == "--help")
            && std::find(global.begin(), global.end(), g) == global.end())
            global.push_back(g);
    }

    if (auto const* s = help.find("commands"))
        for (auto const& b : s->blocks)
            for (auto const& e : b.entries) {
                std::string name = e.term.substr(0, e.term.find(' '));
                commands.push_back(name);
                std::string synopsis = e.term.size() > name.size() ? e.term.substr(name.size() + 1) : "";
                for (auto const& alt : alternatives(synopsis)) {
                    std::string key = name;
                    size_t i = 0;
                    // A literal first word outside brackets is a subcommand: "insert ID" under
                    // "disk" files its options and arguments under "disk insert". An optional
                    // first word stays a positional argument.
                    if (!alt.empty() && is_word(alt.front().word) && !alt.front().optional) {
                        subs[name].push_back(alt.front().word);
                        key += " " + alt.front().word;
                        i = 1;
                    }
                    std::vector<std::string> args;
                    for (; i < alt.size(); ++i) {
                        if (alt[i].word.starts_with("--"))
                            add_option(key, alt, i);
                        else
                            args.push_back(kind("", alt[i].word));
                    }
                    // Alternatives with the same key share one list, where earlier kinds win and
                    // later ones only lengthen it: "file" followed by "dir file" gives "file
                    // file". The lookup also creates empty lists, which the output skips.
                    auto& have = positionals[key];
                    for (size_t k = have.size(); k < args.size(); ++k)
                        have.push_back(args[k]);
                }
            }

    std::string out = "# Made from the text of 'q472 help' at build time.\n";
    out += "_q472_commands=" + quote(join(commands)) + "\n";
    out += "_q472_global=" + quote(join(global)) + "\n";
    // The -g makes the arrays global even when the text is sourced inside a function. The maps are
    // sorted, so the same help gives the same output, such as ['disk']='insert list'.
    out += "declare -gA _q472_subs=(";
    for (auto const& [k, v] : subs)
        out += " [" + quote(k) + "]=" + quote(join(v));
    out += " )\ndeclare -gA _q472_opts=(";
    for (auto const& [k, v] : options)
        out += " [" + quote(k) + "]=" + quote(join(v));
    out += " )\ndeclare -gA _q472_optarg=(";
    for (auto const& [k, v] : optarg)
        out += " [" + quote(k) + "]=" + quote(v);
    out += " )\ndeclare -gA _q472_args=(";
    for (auto const& [k, v] : positionals)
        if (!v.empty())
            out += " [" + quote(k) + "]=" + quote(join(v));
    out += " )\n";
    return out;
}

}
