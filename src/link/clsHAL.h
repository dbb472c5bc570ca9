#pragma once
#include "HopTable.h"
#include "InputSocketTarget.h"

#include <cstdint>
#include <string>
#include <variant>

class frmComm;

// Why an answer to a get of Entry cannot be its reading (a text not in
// quotation marks, a number that is not one or lies outside the declared
// range), or empty when it can.
std::string ImplausibleReading(const HopEntry &Entry, const std::string &Answer);

// A value for HOPset: a number for a numeric property, a text for a text one.
using HopValue = std::variant<int16_t, int32_t, int64_t, float, double, std::string>;

// The hardware object property accessor: checks named requests against the
// target's property table and sends them by number through the link. Replies go
// straight to the requester; refusals reach it at once with a numbered message.
class clsHAL
{
  public:
    std::string SetCommDevice(frmComm *CommDevice);
    std::string SetDeviceFile(const std::string &Dfile);

    void HOPget(const std::string &Hname, InputSocketTarget *SourceObj, int32_t IDnum);
    void HOPset(const std::string &Hname, const HopValue &HValue, InputSocketTarget *SourceObj,
                int32_t IDnum);
    // The message HOPset would refuse with, or empty when it would send the
    // value; lets a caller check several values before writing any.
    std::string HOPsetRefusal(const std::string &Hname, const HopValue &HValue) const;

    std::string GetHOPname(int Index) const;
    std::string GetHOPobject(int Index, std::string &PropertyName) const;
    // Dtype 0 numeric, 1 text; Access 0 read and write, 1 read-only, 2 write-only.
    bool GetHOPinfo(const std::string &Name, int &Dtype, bool &System, int &Access, float &MinVal,
                    float &MaxVal) const;
    int NumHops() const { return table_.Count(); }
    const std::string &DeviceFile() const { return file_; }

    bool SystemAccess = false; // system-flagged properties may be used
    bool DataType = false;     // set by each HOPget sent: true for a text property

  private:
    bool Connected() const;

    frmComm *comm_ = nullptr;
    std::string file_;
    HopTable table_;
};
