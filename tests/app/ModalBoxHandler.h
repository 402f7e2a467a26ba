#ifndef TW_TESTS_APP_MODALBOXHANDLER_H
#define TW_TESTS_APP_MODALBOXHANDLER_H

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Handles the next modal message box once it shows: `handle` gets the box and closes it.
class ModalBoxHandler {
public:
    explicit ModalBoxHandler(std::function<void(QMessageBox*)> handle) : handle_(std::move(handle))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                handle_(box);
        });
        poll_.start(10);
    }

private:
    std::function<void(QMessageBox*)> handle_;
    QTimer poll_;
};

#endif
