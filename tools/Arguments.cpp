// The arguments of one command: positionals and named options.

#include "tools/Arguments.h"

#include "tools/ToolError.h"

#include <algorithm>

namespace {

// Names are compared with their dashes. The pointer leads into syntax.Options and is valid only as
// long as the syntax is; null means the command has no such option.
const OptionSpec* FindOption(const CommandSyntax& syntax, const std::string& name) {
    const auto found = std::find_if(syntax.Options.begin(), syntax.Options.end(),
                                    [&](const OptionSpec& o) { return o.Name == name; });
    return found == syntax.Options.end() ? nullptr : &*found;
}

// Builds the error and leaves the throw to the caller. For dump it reads "dump: unknown option
// --pixel (see: test-tool dump --help)".
ToolError ArgumentError(const CommandSyntax& syntax, const std::string& what) {
    return UsageError(syntax.Command + ": " + what + " (see: test-tool " + syntax.Command +
                      " --help)");
}

} // namespace

// Walks the arguments once, sorting them into positionals and options, and counts the positionals
// only at the end, since options may stand before, between or after them.
Arguments Arguments::Parse(const std::vector<std::string>& args, const CommandSyntax& syntax) {
    Arguments parsed;
    // The result holds no positionals in this case, so a caller must ask HelpAsked() before
    // Positional(), which throws for an index out of range.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        parsed.helpAsked_ = true;
        return parsed;
    }
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The length check makes a lone "-", the name commands use for a standard stream, a
        // positional, and an empty argument too.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positionals_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without '=' the whole argument is the name. Only the first '=' splits: "--entry=a=b"
        // gives "--entry" and "a=b".
        const std::string name = arg.substr(0, equals);
        const OptionSpec* option = FindOption(syntax, name);
        if (!option)
            throw ArgumentError(syntax, "unknown option " + name);
        // This keeps each name in options_ at most once, so Value() can stop at the first match.
        if (parsed.Has(name))
            throw ArgumentError(syntax, name + " given twice");
        std::string value;
        if (option->TakesValue) {
            if (equals != std::string::npos)
                value = arg.substr(equals + 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                throw ArgumentError(syntax, name + " needs a value");
        } else if (equals != std::string::npos) {
            throw ArgumentError(syntax, name + " takes no value");
        }
        // A flag is stored with an empty value, so Has() finds it as it does any other option.
        parsed.options_.emplace_back(name, std::move(value));
    }
    // The number given is also the index of the first one lacking.
    if (parsed.positionals_.size() < syntax.Positionals.size())
        throw ArgumentError(syntax, syntax.Positionals[parsed.positionals_.size()] + " missing");
    if (parsed.positionals_.size() > syntax.Positionals.size() && !syntax.TakesMore)
        throw ArgumentError(syntax, "unexpected argument " +
                                        parsed.positionals_[syntax.Positionals.size()]);
    return parsed;
}

bool Arguments::Has(const std::string& option) const {
    return Value(option).has_value();
}

std::optional<std::string> Arguments::Value(const std::string& option) const {
    for (const auto& [name, value] : options_)
        if (name == option)
            return value;
    return std::nullopt;
}
