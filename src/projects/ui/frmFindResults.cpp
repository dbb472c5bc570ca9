/*
 * Lists every place a name occurs, one row per place, and passes the chosen place to the static
 * ShowAt callback. Instance keeps at most one window, held in a guarded pointer that clears itself
 * when the window closes and deletes itself, so the next call builds a new window. ShowPlaces
 * stores the places and adds the rows in the same order, so a row index is also an index into
 * places_, which is what RowChosen relies on.
 */
#include "frmFindResults.h"

#include "MiscStuff.h"
#include "ShellWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include <fstream>

namespace
{
QPointer<frmFindResults> &Current()
{
    // A guarded pointer: it becomes null when the window is deleted on close, which is what Loaded
    // reports and what makes Instance build a fresh window.
    static QPointer<frmFindResults> window;
    return window;
}

// Line Line (from 1) of a file, without its line end; empty when missing.
std::string FileLine(const std::string &Path, int Line)
{
    std::ifstream in(Path, std::ios::binary);
    std::string text;
    for (int i = 1; i <= Line && std::getline(in, text); ++i)
        if (i == Line) {
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
                text.pop_back();
            // The line is opened in binary mode, so a CRLF file leaves a '\r' for the loop above
            // to strip; leading spaces and tabs go too, so "\t  x = 1\r" becomes "x = 1".
            const size_t first = text.find_first_not_of(" \t");
            return first == std::string::npos ? std::string() : text.substr(first);
        }
    return std::string();
}
} // namespace

std::function<void(const std::string &, int, int, int)> frmFindResults::ShowAt;

std::string PlaceRowText(const langservice::Location &Place, const std::string &LineText)
{
    return FileOnly(Place.path) + "(" + std::to_string(Place.line) + "): " + LineText;
}

frmFindResults::frmFindResults()
{
    setObjectName("frmFindResults");
    setWindowTitle("Find Results");
    setAttribute(Qt::WA_DeleteOnClose);
    labName_ = new QLabel(this);
    labName_->setObjectName("labFindName");
    lstResults_ = new QListWidget(this);
    lstResults_->setObjectName("lstResults");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(labName_);
    layout->addWidget(lstResults_, 1);
    connect(lstResults_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { RowChosen(lstResults_->row(item)); });
    connect(lstResults_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { RowChosen(lstResults_->row(item)); });
    setFocusProxy(lstResults_);
    resize(640, 200);
}

frmFindResults &frmFindResults::Instance()
{
    if (!Current())
        Current() = new frmFindResults();
    return *Current();
}

bool frmFindResults::Loaded()
{
    return !Current().isNull();
}

void frmFindResults::ShowPlaces(const std::string &Name, const std::vector<langservice::Location> &Places)
{
    places_ = Places;
    lstResults_->clear();
    const size_t count = Places.size();
    labName_->setText(QString::fromLatin1(Name + ": " + std::to_string(count) + (count == 1 ? " place" : " places")));
    for (const langservice::Location &place : Places)
        lstResults_->addItem(QString::fromLatin1(PlaceRowText(place, FileLine(place.path, place.line))));
    if (ShellWindow *main = MainWindow())
        main->ShowChildWindow(this);
    else
        show();
    // Selecting row 0 only highlights it; nothing is shown until the user clicks the row or
    // activates it.
    if (lstResults_->count() > 0)
        lstResults_->setCurrentRow(0);
    lstResults_->setFocus();
}

void frmFindResults::RowChosen(int Row)
{
    // Rejects a row outside places_ (row() gives -1 for an item not in the list) and the case
    // where no source window has set ShowAt yet.
    if (Row < 0 || static_cast<size_t>(Row) >= places_.size() || !ShowAt)
        return;
    const langservice::Location &p = places_[static_cast<size_t>(Row)];
    ShowAt(p.path, p.line, p.column, p.endColumn);
}
