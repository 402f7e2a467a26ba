// Answers every modal message box that shows with one button, keeping how many showed and the
// title, text and parent of the last.
#pragma once

#include "tests/app/ModalBoxHandler.h"

#include <QAbstractButton>

class BoxAnswers {
public:
    // A box without `press` is closed.
    explicit BoxAnswers(QMessageBox::StandardButton press)
        : handler_([this, press](QMessageBox* box) {
            ++count;
            title = box->windowTitle();
            text = box->text();
            parent = box->parentWidget();
            if (QAbstractButton* button = box->button(press))
                button->click();
            else
                box->close();
        })
    {
    }

    int count = 0;
    QString title;
    QString text;
    QWidget* parent = nullptr;

private:
    ModalBoxHandler handler_;
};
