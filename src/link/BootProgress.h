#pragma once
#include <string>

// Receives the steps of a boot from file: rows of a status list and the
// transfer percentage.
class BootProgress
{
  public:
    static constexpr int SelectRow = 11000;       // StatusData: the row number
    static constexpr int AddRow = 11001;          // StatusData: the row's text
    static constexpr int AppendToRow = 11002;     // StatusData: text for the selected row
    static constexpr int TransferPercent = 12000; // StatusData: whole percent of the image sent

    virtual ~BootProgress() = default;
    virtual void StatusUpdate(int StatusID, const std::string &StatusData) = 0;
};

// The boot loader's line settings by speed index 0..4; empty outside.
std::string BootSpeedSettings(int SpeedIndex);
