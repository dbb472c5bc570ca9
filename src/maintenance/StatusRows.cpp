/*
 * Mirrors a status list: each change updates rows_ and the selected row, then is told to the UI
 * with the matching code, so the UI's list and rows_ stay in step.
 */
#include "MaintenanceUi.h"

#include "LeadingNumber.h"

std::string TransferRowText(const std::string &Percent)
{
    return "File Transfer:  \t\t" + Percent + " %";
}

void StatusRows::Tell(int StatusID, const std::string &StatusData)
{
    if (ui_)
        ui_->StatusUpdate(StatusID, StatusData);
}

void StatusRows::Clear()
{
    rows_.clear();
    // With no selection, Append and Replace do nothing until a row is added or selected.
    selected_ = -1;
    Tell(MaintenanceUi::ClearRows, "");
}

void StatusRows::Add(const std::string &Text)
{
    rows_.push_back(Text);
    Tell(AddRow, Text);
    selected_ = static_cast<int>(rows_.size()) - 1;
    Tell(SelectRow, std::to_string(selected_));
}

void StatusRows::Append(const std::string &Text)
{
    if (selected_ < 0)
        return;
    rows_[static_cast<size_t>(selected_)] += Text;
    Tell(AppendToRow, Text);
}

void StatusRows::Replace(const std::string &Text)
{
    if (selected_ < 0)
        return;
    rows_[static_cast<size_t>(selected_)] = Text;
    Tell(MaintenanceUi::ReplaceRow, Text);
}

void StatusRows::Select(int Row)
{
    if (Row < 0 || Row >= static_cast<int>(rows_.size()))
        return;
    selected_ = Row;
    Tell(SelectRow, std::to_string(Row));
}

void StatusRows::StatusUpdate(int StatusID, const std::string &StatusData)
{
    switch (StatusID) {
    case SelectRow: {
        const auto row = LeadingInteger(StatusData);
        // Row numbers outside the list are dropped without reaching the UI.
        if (row >= 0 && row < static_cast<int64_t>(rows_.size())) {
            selected_ = static_cast<int>(row);
            Tell(SelectRow, StatusData);
        }
        break;
    }
    case AddRow:
        // Unlike Add, a row added by the boot leaves the selection where it was.
        rows_.push_back(StatusData);
        Tell(AddRow, StatusData);
        break;
    case AppendToRow:
        Append(StatusData);
        break;
    case TransferPercent:
        // The selected row becomes, for "42", "File Transfer:  \t\t42 %", and the raw percentage
        // still goes to the UI.
        Replace(TransferRowText(StatusData));
        Tell(TransferPercent, StatusData);
        break;
    default:
        break;
    }
}
