#pragma once
#include "LanguageService.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;

// The places of a name (Find All References): one row per place with its
// file, line and text; a click or Enter shows the place in the source window.
class frmFindResults : public QWidget
{
  public:
    // The one window of the program, made on first use.
    static frmFindResults &Instance();
    static bool Loaded();

    void ShowPlaces(const std::string &Name, const std::vector<langservice::Location> &Places);
    QListWidget *List() const { return lstResults_; }

    // Shows a place: path, line (from 1), columns.
    static std::function<void(const std::string &, int, int, int)> ShowAt;

  private:
    frmFindResults();
    void RowChosen(int Row);

    QLabel *labName_;
    QListWidget *lstResults_;
    std::vector<langservice::Location> places_;
};

// The row of a place: "main.src(12): text of the line".
std::string PlaceRowText(const langservice::Location &Place, const std::string &LineText);
