#pragma once
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// "Variables": the variables in scope where a VTP stopped, with their values
// as read from the instrument. A value is edited in place; Enter writes it.
class frmVariables : public QWidget
{
  public:
    struct Row {
        std::string Name;
        std::string Scope; // "Local", "Parameter", "Global", ...
        std::string Type;  // "Numeric" or "String"
        std::string Value; // as shown (texts in quotation marks)
        bool Writable = true;
    };

    explicit frmVariables(QWidget *Parent = nullptr);
    ~frmVariables() override;
    static frmVariables *Loaded();

    // The place the rows belong to ("VTP 2 at main.src:14") and the rows.
    void ShowRows(const std::string &Place, const std::vector<Row> &Rows);
    // Empties the list (the VTP runs again).
    void Clear(const std::string &Place);

    QTreeWidget *List() const { return lstVariables_; }
    // The shown value of a variable by name, empty when not listed.
    std::string ValueOf(const std::string &Name) const;
    // Starts editing the value of a variable (tests, and a double click).
    bool EditValue(const std::string &Name);

    // Enter in an edited value: name and the new value text. Returns an
    // empty text on success, else the message shown under the list.
    std::function<std::string(const std::string &Name, const std::string &Value)> WriteValue;

  private:
    void Committed(QTreeWidgetItem *Item);

    QLabel *labPlace_;
    QTreeWidget *lstVariables_;
    QLabel *labMessage_;
    bool filling_ = false;
};
