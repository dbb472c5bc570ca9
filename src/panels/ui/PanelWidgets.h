#pragma once
#include "PanelTypes.h"
#include "PanelView.h"

#include <QObject>
#include <map>
#include <string>

class PanelEngine;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

// Builds a panel's widgets from its tables (the status frame and one page per
// tab), gives every control its name as objectName, and lets the engine read
// and set them by name. Connect routes the controls' events to the engine.
class PanelWidgets : public QObject, public PanelView
{
  public:
    PanelWidgets(const PanelTables &Tables, QWidget *Parent, const char *StatusFrameName = "famStatus");

    QGroupBox *StatusFrame() const { return status_; }
    // The line under the tabs that says what became of the user's last write.
    QLabel *StatusLine() const { return statusLine_; }
    QTabWidget *Tabs() const { return tabs_; }
    QWidget *Control(const std::string &Name) const;
    template <typename T> T *Control(const std::string &Name) const { return qobject_cast<T *>(Control(Name)); }

    // Check boxes and lists raise Click on every change (also when a reading sets
    // them: the engine's AcceptUserInput keeps those from writing), buttons on
    // click, text boxes Enter on Return and the focus events. A box that shows a
    // setting is tinted while the user's edit of it is unsent; left so, it shows
    // its last value again and the engine reads the setting.
    void Connect(PanelEngine &Engine);
    // Green text on black, for the readings that are shown that way.
    void MarkReading(const std::string &Name);

    // PanelView
    std::string Text(const std::string &Control) const override;
    void SetText(const std::string &Control, const std::string &Text) override;
    int CheckState(const std::string &Control) const override;
    void SetCheckState(const std::string &Control, int State) override;
    int ListIndex(const std::string &Control) const override;
    void SetListIndex(const std::string &Control, int Index) override;
    int ListCount(const std::string &Control) const override;
    std::string ListText(const std::string &Control) const override;
    void SetLamp(const std::string &Control, bool Red) override;
    int SelectedTab() const override;
    void SetStatus(const std::string &Text) override;
    bool Unsent(const std::string &Control) const;

  protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

  private:
    QWidget *Make(const PanelRow &Row, QWidget *Parent);
    QWidget *BuildPage(const PanelTab &Tab);
    void MarkUnsent(QLineEdit *Box, bool On);

    const PanelTables &tables_;
    QGroupBox *status_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QLabel *statusLine_ = nullptr;
    std::map<std::string, QWidget *> controls_;
    PanelEngine *engine_ = nullptr;
};
