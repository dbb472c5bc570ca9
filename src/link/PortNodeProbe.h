#pragma once
#include "PortOpenError.h"

#include <string>
#include <vector>

// What the operating system says about a device node: the system calls behind
// the port error messages, kept in this one file.
struct PortNode {
    bool Exists = false;
    bool CharDevice = false;
    bool Folder = false;
    bool Accessible = true; // this user may read and write it
    std::string Group;      // the group that owns it
    std::string User;       // this user's name
};

PortNode ProbePortNode(const std::string &Path);
// The processes (this one included) that have Path (or what it links to) open, by process id.
std::vector<PortHolder> ProcessesHolding(const std::string &Path);
