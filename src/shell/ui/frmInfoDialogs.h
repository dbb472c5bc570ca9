#pragma once
#include <QDialog>

#include <functional>

struct DeviceConnection;
class TextCanvas;

// "Connected Device Information": the identity texts of the connection record.
class frmAboutDevice : public QDialog
{
public:
    explicit frmAboutDevice(const DeviceConnection &Device, QWidget *parent = nullptr);
    TextCanvas *Area() const { return picDevice_; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    const DeviceConnection &device_;
    TextCanvas *picDevice_;
};

// "Technical Support": how to reach the maker.
class frmSupport : public QDialog
{
public:
    explicit frmSupport(QWidget *parent = nullptr);
    TextCanvas *Area() const { return picSupport_; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    TextCanvas *picSupport_;
};
