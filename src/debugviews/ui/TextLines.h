#pragma once
#include <QFrame>
#include <QStringList>

// A drawing area that prints lines of text one under the other, first line at the top.
class TextLines : public QFrame
{
  public:
    explicit TextLines(int Lines, QWidget *Parent = nullptr);
    void SetLines(const QStringList &Lines);
    const QStringList &Lines() const { return lines_; }
    // The width text may take.
    int TextWidth() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *Event) override;

  private:
    int count_;
    QStringList lines_;
};
