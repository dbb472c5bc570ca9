#pragma once
#include "BootProgress.h"

#include <string>
#include <vector>

// What the maintenance procedures ask of the window or command line that runs
// them: messages, a yes/no question, the status list (the boot's row codes
// and two more), a progress figure and the caption.
class MaintenanceUi : public BootProgress
{
  public:
    static constexpr int ReplaceRow = 11003; // StatusData: new text of the selected row
    static constexpr int ClearRows = 11004;

    enum class BoxKind { Information, Warning, Critical };

    virtual void ShowMessage(BoxKind Kind, const std::string &Title, const std::string &Text) = 0;
    virtual bool AskYesNo(const std::string &Title, const std::string &Text) = 0;
    // 0..100; the restore's progress bar.
    virtual void SetProgress(int Percent) { (void)Percent; }
    // The update's caption.
    virtual void SetCaption(const std::string &Caption) { (void)Caption; }
    // True while a procedure runs (hourglass).
    virtual void SetBusy(bool Busy) { (void)Busy; }
    // The main window's connection-dependent enabling.
    virtual void EnableForConnection(bool Connected) { (void)Connected; }
};

// The rows of a status list as a procedure sees them; every change also goes
// to the UI. Percentages of a boot's transfer become the selected row's text.
class StatusRows : public BootProgress
{
  public:
    explicit StatusRows(MaintenanceUi *Ui) : ui_(Ui) {}

    void Clear();
    void Add(const std::string &Text); // and selects it
    void Append(const std::string &Text);
    void Replace(const std::string &Text);
    void Select(int Row);
    const std::vector<std::string> &Rows() const { return rows_; }
    int Selected() const { return selected_; }

    // The boot's reports; 12000 rewrites the transfer row.
    void StatusUpdate(int StatusID, const std::string &StatusData) override;

  private:
    void Tell(int StatusID, const std::string &StatusData);

    MaintenanceUi *ui_;
    std::vector<std::string> rows_;
    int selected_ = -1;
};

// "File Transfer:  " + two tabs + the percentage + " %".
std::string TransferRowText(const std::string &Percent);
