#pragma once
#include <QWidget>

#include <string>
#include <vector>

// A drawing area that shows texts placed in twips, as the small dialogs write
// their information: each text at its position, normal or bold, with tab
// stops.
class TextCanvas : public QWidget
{
public:
    explicit TextCanvas(QWidget *parent = nullptr);

    void Clear();
    void Write(int XTwips, int YTwips, const std::string &Text, bool Bold = false);
    // One line after another from TopTwips down, at XTwips.
    void WriteLines(const std::vector<std::string> &Lines, int XTwips, int TopTwips);
    // The height of one line of text in twips.
    int LineHeightTwips() const;
    // Distance between tab stops in pixels.
    void SetTabStop(int Pixels) { tabStop_ = Pixels; }
    // Lines written as label, one or more tabs and value: every value starts at
    // this pixel column, however many tabs lead to it (0: plain tab stops).
    void SetValueColumn(int Pixels) { valueColumn_ = Pixels; }
    // The texts now shown, in writing order (for tests).
    QStringList Texts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Item {
        int x, y; // twips
        QString text;
        bool bold;
    };
    std::vector<Item> items_;
    int tabStop_ = 96;
    int valueColumn_ = 0;
};
