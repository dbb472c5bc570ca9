#pragma once
#include <string>
#include <vector>

// The command line of mvat: options that hold for every command, the command
// and its own arguments (its own options among them, e.g. "--run").
struct CliOptions {
    std::string Port;  // --port: 1..4, a device path or sim:T[:DIR]; empty: MvAt.ini
    std::string Speed; // --speed: a speed index 0..4 or a baud rate; empty: MvAt.ini
    bool Trace = false;
    bool Json = false;
    bool Help = false;
    bool Version = false;
    std::string Command;           // "flash" for the flash commands
    std::vector<std::string> Args; // after the command
};

// False with a message for a malformed option.
bool ParseCliOptions(const std::vector<std::string> &Arguments, CliOptions &Options, std::string &Error);

// A command's own option with a value ("--interval 100" or "--interval=100"),
// taken out of Args. False when the option is there without a value.
bool TakeOptionValue(std::vector<std::string> &Args, const std::string &Name, std::string &Value, bool &Found);
// A command's own switch ("--run"), taken out of Args.
bool TakeSwitch(std::vector<std::string> &Args, const std::string &Name);
// The first argument that still looks like an option, or empty.
std::string UnknownOption(const std::vector<std::string> &Args);
