#pragma once
#include <QTabBar>

// A tab strip with its tabs stacked one under the other and their captions
// written across, for a narrow window.
class VerticalTabBar : public QTabBar
{
  public:
    explicit VerticalTabBar(QWidget *Parent = nullptr);

  protected:
    QSize tabSizeHint(int Index) const override;
    void paintEvent(QPaintEvent *Event) override;
};
