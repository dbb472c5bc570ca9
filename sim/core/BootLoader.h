#pragma once
#include <optional>
#include <string>

namespace mvsim {

// The boot loader's dialogue: CGPI (processor info), CCBn (line speed n of its own
// table), CLDP (prepare for a program), one Extended Tektronix hex record per
// line (checked), CRPG (run the program received).
class BootLoader {
public:
    static constexpr const char *kAnnounce = "ABL1";
    // The boot loader's speed table, index 0..4.
    static int Baud(int index);

    struct Result {
        std::optional<std::string> reply; // nullopt: no answer
        int speedIndex = -1;              // >= 0: switch to this speed after the reply
        bool run = false;                 // the received program runs now
    };
    Result Handle(const std::string &line);
    void Reset();
    int RecordsReceived() const { return records_; }
    // The data of the records received since CLDP, as hexadecimal digits.
    const std::string &ImageHex() const { return image_; }

private:
    bool loading_ = false;
    int records_ = 0;
    std::string image_;
};

// True when `line` is one well-formed Extended Tektronix hex record with a
// correct length and checksum.
bool IsTekHexRecord(const std::string &line);

} // namespace mvsim
