#pragma once

class QApplication;

// While an unattended run lasts, every message, input and file box that opens
// is answered at once (No, Cancel or its escape button) and its text goes to
// standard error through ReportUnattended, so the run never waits for a user.
class UnattendedBoxes
{
public:
    explicit UnattendedBoxes(QApplication &App);
    ~UnattendedBoxes();
    UnattendedBoxes(const UnattendedBoxes &) = delete;
    UnattendedBoxes &operator=(const UnattendedBoxes &) = delete;

private:
    class Filter;
    Filter *filter_;
};
