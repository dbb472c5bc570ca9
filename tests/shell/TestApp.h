#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// The application object the window tests need, made once per test program.
inline QApplication &TestApp()
{
    static int argc = 1;
    static char name[] = "shell_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        auto *a = new QApplication(argc, argv);
        QApplication::setApplicationVersion("0.1.0");
        return a;
    }();
    return *app;
}

// Runs Answer on the next modal window that opens (a message box, input box
// or file dialog the code under test waits on). The returned timer waits
// until then; delete it to stop waiting.
inline QTimer *AnswerNextModal(std::function<void(QWidget *)> Answer)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, Answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            Answer(modal);
        }
    });
    timer->start();
    return timer;
}
