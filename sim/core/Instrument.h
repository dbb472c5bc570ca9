#pragma once
#include "BootLoader.h"
#include "FaultInjector.h"
#include "FlashLayout.h"
#include "LineModel.h"
#include "NorFlash.h"
#include "ProgramEngine.h"
#include "PropertyStore.h"
#include "Readings.h"
#include "SerialLine.h"
#include "SimTarget.h"
#include "TypeBehaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace mvsim {

struct InstrumentOptions {
    SimTarget target;
    std::string serial = "SN000001";
    std::string stateDir;   // flash.bin and properties.dat; empty keeps nothing
    bool throttle = false;
    FaultSpec faults;
    uint32_t seed = 1; // how the readings move
    int queuedEvents = 0; // line events waiting at power-on (MV-6620)
    std::unique_ptr<ProgramEngine> engine; // nullptr: the virtual processors of the target
};

// The simulated instrument without any port: bytes from the host go in with the
// time they arrive, answers come out with the speed they are sent at. Times are
// microseconds of one monotonic clock chosen by the caller.
class Instrument : private InstrumentPort {
public:
    explicit Instrument(InstrumentOptions options);
    ~Instrument() override;

    // Loads the state folder (or lays out the factory flash). False with a reason
    // when an existing state cannot be used; nothing is overwritten then.
    bool Start(uint64_t nowUs, std::string &error);

    void Receive(std::string_view bytes, uint64_t nowUs);
    // Handles what has arrived, runs the virtual processors and the timers.
    void Advance(uint64_t nowUs);
    std::vector<OutChunk> TakeOutput(uint64_t nowUs);
    // The next time Advance or TakeOutput has something to do; UINT64_MAX for none.
    uint64_t NextDueUs() const;
    bool ProgramsMayRun() const;

    // The speed the instrument listens and talks at now.
    int LineBaud() const { return line_.Baud(); }
    // Power off and on: the boot loader announces itself, then the system
    // application starts unless the host claims the boot loader in time.
    // With stayInBootLoader the boot loader keeps the instrument. switchedOff:
    // the power switch, so what the line still held is lost (a restart that
    // the instrument does itself first sends its answer).
    void PowerCycle(uint64_t nowUs, bool stayInBootLoader = false, bool switchedOff = false);
    // A break on the line (the host's attention signal): the request being received
    // is dropped and the application goes back to its initial speed.
    void Break();
    // Writes what is not yet saved (property values).
    void Flush();
    // A line of standard input for the instrument type (front-panel keys...); false when unknown.
    bool Command(const std::string &line, uint64_t nowUs);

    // One request without its delimiter, the answer without it (nullopt: none).
    std::optional<std::string> Handle(const std::string &request, uint64_t nowUs);

    enum class Mode { Application, Restarting, BootWindow, BootLoader };
    Mode CurrentMode() const { return mode_; }
    const SimTarget &Target() const { return opt_.target; }
    // The version of the application that runs: the one its image names (the
    // flash's system application, or the image the boot loader ran), else the
    // target's version plus 0.10.
    std::string RunningVersion() const;
    const NorFlash &Flash() const { return flash_; }
    PropertyStore &Properties() { return props_; }
    FlashGeometry Geometry() const;

    static constexpr uint64_t kRestartUs = 200'000;    // silent while restarting
    static constexpr uint64_t kBootWindowUs = 800'000; // the boot loader waits this long for CGPI

private:
    // InstrumentPort, for the programs
    bool GetProperty(int index, bool isText, std::string &value, std::string &error) override;
    bool SetProperty(int index, bool isText, const std::string &value, std::string &error) override;
    bool ReadProgramFile(int number, std::string &objectCode) override;

    void Answer(std::string reply, uint64_t nowUs);
    void ProcessBytes(const std::string &bytes, uint64_t nowUs);
    void HandleBootLine(const std::string &line, uint64_t nowUs);
    // fromBoot: the image the boot loader received runs, not the flash's.
    void EnterApplication(bool fromBoot = false);
    std::optional<std::string> HandleQuery(const std::string &request);
    std::optional<std::string> HandleSet(const std::string &request, uint64_t nowUs);
    std::optional<std::string> HandleFlash(const std::string &request);
    // A get as the instrument answers it: decimal text for a numeric property, the
    // quoted text for a text property, whichever of ?HN and ?HS asked.
    std::string PropertyValue(int index, std::string &error);
    std::string SpecialText(const std::string &name, bool &found);
    bool SpecialNumber(const std::string &name, double &value);
    const FlashItem *SelectedItem(uint32_t fileId, int itemId);
    void SaveFlash();
    double ModelSeconds() const { return static_cast<double>(nowUs_ - startUs_) / 1e6; }
    void ModelWritten(int index);

    InstrumentOptions opt_;
    PropertyStore props_;
    Readings readings_;
    NorFlash flash_;
    SerialLine line_;
    FaultInjector faults_;
    BootLoader boot_;
    std::unique_ptr<ProgramEngine> engine_;
    std::unique_ptr<LineModel> model_; // the MV-4410 and MV-6620 behind their properties
    Mode mode_ = Mode::Application;
    bool stayInBoot_ = false;
    uint64_t modeUntilUs_ = 0;
    uint64_t lastSaveUs_ = 0;
    uint64_t startUs_ = 0, nowUs_ = 0;
    int restartRequest_ = 0; // a program wrote the restart property: 1 restart, 2 into the boot loader
    std::string packet_;
    std::vector<std::string> muted_; // requests never answered
    std::vector<FlashItem> itemCache_;
    std::string appVersion_; // named by the running image; empty when it names none
    std::unique_ptr<TypeBehaviour> behaviour_; // the type's readings and write effects
};

} // namespace mvsim
