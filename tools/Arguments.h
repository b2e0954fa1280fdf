#pragma once

#include <optional>
#include <string>
#include <vector>

struct OptionSpec {
    std::string Name; // with its dashes: "--entry"
    bool TakesValue = false;
};

// What one command accepts: fixed positional arguments and named options.
struct CommandSyntax {
    std::string Command;
    std::vector<std::string> Positionals; // their names, for messages
    std::vector<OptionSpec> Options;
    // Whether more positional arguments may follow; the command checks them.
    bool TakesMore = false;
};

// The parsed arguments of one command. "--help" anywhere asks for help and
// skips every other check; "--" ends the options; "--name=value" and
// "--name value" are the same.
class Arguments {
public:
    // Throws a usage error.
    static Arguments Parse(const std::vector<std::string>& args, const CommandSyntax& syntax);

    bool HelpAsked() const { return helpAsked_; }
    const std::string& Positional(std::size_t index) const { return positionals_.at(index); }
    std::size_t PositionalCount() const { return positionals_.size(); }
    bool Has(const std::string& option) const;
    std::optional<std::string> Value(const std::string& option) const;

private:
    bool helpAsked_ = false;
    std::vector<std::string> positionals_;
    std::vector<std::pair<std::string, std::string>> options_;
};
