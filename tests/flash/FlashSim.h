#pragma once
// The flash client attached to the simulated instrument, in a fresh program
// folder (installed targets copied, mvsim linked, the instrument's state in
// the folder's "state").
#include "SimFixture.h"
#include "clsFFS.h"
#include "frmComm.h"

#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

void EnsureApp();

class FlashSim
{
public:
    // Type-1 instrument of the newest version: 1 MB of flash, blocks of
    // 128 KB, sectors of 512 bytes, the directory at 131072.
    explicit FlashSim(const QStringList &SimArgs = {});
    ~FlashSim();

    std::string Folder() const { return folder.Folder(); }
    std::string Targets() const { return Folder() + "/targets/"; }
    std::string FfsFile() const { return Targets() + "mv31v4_ffs.dat"; }
    std::string StateDir() const { return Folder() + "/state"; }
    // A copy of the flash file system data file with some keys replaced.
    std::string EditedFfsFile(const std::vector<std::vector<std::string>> &Keys) const;

    // Ends the instrument and starts it again with other arguments; attaches
    // the client again. Empty on success.
    std::string Restart(const QStringList &SimArgs = {});
    // The instrument's flash image as it lies in its state folder.
    std::vector<uint8_t> FlashImage() const;
    bool WriteFlashImage(const std::vector<uint8_t> &Bytes) const;

    std::string Connect(); // empty on success
    bool ReadDir();        // reads the directory, failing the test on error

    struct AppFirst {
        AppFirst() { EnsureApp(); }
    } app; // the application exists before the link's timer
    SimProgramFolder folder;
    frmComm comm;
    clsFFS ffs;
    std::string initResult;

  private:
    QStringList simArgs_;
};

// An ".acx", ".apf" or hex file in the test's folder.
void WriteText(const std::string &Path, const std::string &Text);
