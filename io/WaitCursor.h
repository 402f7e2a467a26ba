#ifndef TW_IO_WAITCURSOR_H
#define TW_IO_WAITCURSOR_H

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

// The application's wait cursor while it lives, when there is a GUI to show it.
class WaitCursor {
public:
    WaitCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (shown_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_;
};

#endif
