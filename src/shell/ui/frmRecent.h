#pragma once
#include "RecentProjects.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

// "Open Recent Projects": the four recent projects as rows to choose from.
class frmRecent : public QDialog
{
public:
    // OpenProject is called with a project path, or empty text for Browse.
    frmRecent(const RecentProjectList &Recent, std::function<void(const std::string &)> OpenProject,
              QWidget *parent = nullptr);

    // The chosen row 1..4, 0 for none.
    int ChosenRow() const { return chosen_; }
    void ChooseRow(int Row);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void OpenChosen();
    void Browse();
    void Paint(int Row, bool Chosen);

    RecentProjectList recent_;
    std::function<void(const std::string &)> open_;
    std::array<QLabel *, 4> names_{};
    std::array<QLabel *, 4> paths_{};
    QPushButton *cmdOpen_;
    int chosen_ = 0;
};
