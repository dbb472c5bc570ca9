#pragma once
#include <QLockFile>

#include <memory>
#include <string>

// The lock that keeps a second copy of the program from running. It lives in
// the program folder; where that folder takes no files (a read-only install)
// it lives in the temporary folder under a name made from the program folder.
class SingleInstance
{
public:
    explicit SingleInstance(const std::string &ProgramFolder);

    // False only when another running copy holds the lock. A lock that can
    // be made nowhere lets the program run.
    bool Acquire();

private:
    std::string folder_;
    std::unique_ptr<QLockFile> lock_;
};
