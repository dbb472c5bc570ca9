#pragma once
#include <QTemporaryDir>

#include <string>

// A scratch folder removed at the end of a test, with small file helpers.
class TempFolder {
public:
    std::string Path() const { return dir_.path().toStdString(); }
    std::string File(const std::string &Name) const { return Path() + "/" + Name; }
    std::string Write(const std::string &Name, const std::string &Text) const;
    std::string Read(const std::string &Name) const;

private:
    QTemporaryDir dir_;
};
