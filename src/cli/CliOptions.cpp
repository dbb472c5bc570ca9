/*
 * Parses mvat's command line in two stages. ParseCliOptions takes the global switches and
 * --port/--speed anywhere before "--", even after the command. It takes the first other word as
 * the command and keeps the rest as that command's arguments. Each command then pulls its own
 * options out of Args with TakeOptionValue and TakeSwitch, and UnknownOption finds any left over.
 * OptionValue serves both stages and accepts "--name value" as well as "--name=value".
 */
#include "CliOptions.h"

namespace {

// "--name value" or "--name=value" at Args[i]; i is moved past what was taken.
bool OptionValue(const std::vector<std::string> &Args, size_t &i, const std::string &Name, std::string &Value,
                 bool &Matched, bool &Missing)
{
    const std::string &a = Args[i];
    Matched = Missing = false;
    if (a == Name) {
        Matched = true;
        // When the name is the last word with no value after it, this sets Matched and Missing and
        // returns false. Callers check Matched to tell this case from no match at all.
        if (i + 1 >= Args.size()) {
            Missing = true;
            return false;
        }
        Value = Args[++i];
        return true;
    }
    // "--port=" matches with an empty value, which the callers treat as a missing one.
    if (a.rfind(Name + "=", 0) == 0) {
        Matched = true;
        Value = a.substr(Name.size() + 1);
        return true;
    }
    return false;
}

} // namespace

bool ParseCliOptions(const std::vector<std::string> &Arguments, CliOptions &Options, std::string &Error)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < Arguments.size(); ++i) {
        const std::string &a = Arguments[i];
        bool matched = false, missing = false;
        if (!optionsEnded) {
            if (a == "--") {
                optionsEnded = true;
                continue;
            }
            if (a == "--help" || a == "-h") {
                Options.Help = true;
                continue;
            }
            if (a == "--version") {
                Options.Version = true;
                continue;
            }
            if (a == "--json") {
                Options.Json = true;
                continue;
            }
            if (a == "--trace") {
                Options.Trace = true;
                continue;
            }
            // Both value options share this path. When the value is a separate word, OptionValue
            // moves i past it, so the outer loop does not read it again.
            for (auto [name, target] : {std::pair{"--port", &Options.Port}, {"--speed", &Options.Speed}}) {
                std::string value;
                // Matched with a false return means the value was missing.
                if (OptionValue(Arguments, i, name, value, matched, missing) || matched) {
                    if (missing || value.empty()) {
                        Error = std::string("option ") + name + " needs a value";
                        return false;
                    }
                    *target = value;
                    break;
                }
            }
            if (matched)
                continue;
        }
        if (Options.Command.empty()) {
            // Before "--", a word starting with a dash in the command's place is an unknown
            // option. After "--", even "-x" can be the command.
            if (a.rfind("-", 0) == 0 && !optionsEnded) {
                Error = "unknown option \"" + a + "\"";
                return false;
            }
            Options.Command = a;
        } else {
            // Later words go to Args, dashes and all, except global options already taken above.
            Options.Args.push_back(a);
        }
    }
    return true;
}

bool TakeOptionValue(std::vector<std::string> &Args, const std::string &Name, std::string &Value, bool &Found)
{
    Found = false;
    for (size_t i = 0; i < Args.size(); ++i) {
        bool matched = false, missing = false;
        const size_t first = i;
        // first keeps the option's own index, because OptionValue moves i past a separate value.
        // The erase then removes both words.
        if (OptionValue(Args, i, Name, Value, matched, missing) || matched) {
            Found = true;
            Args.erase(Args.begin() + static_cast<std::ptrdiff_t>(first), Args.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            // Returns false with Found true for an option that has no value. An absent option
            // gives true with Found false.
            return !missing && !Value.empty();
        }
    }
    return true;
}

bool TakeSwitch(std::vector<std::string> &Args, const std::string &Name)
{
    for (size_t i = 0; i < Args.size(); ++i)
        if (Args[i] == Name) {
            Args.erase(Args.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

std::string UnknownOption(const std::vector<std::string> &Args)
{
    for (const std::string &a : Args)
        if (a.size() > 1 && a.rfind("--", 0) == 0)
            return a;
    return {};
}
