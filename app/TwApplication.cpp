#include "app/TwApplication.h"

#include "app/TwApp.h"
#include "io/GasPipe.h"
#include "io/SessionLog.h"
#include "model/WindowControl.h"

#include <QFileOpenEvent>

TwApplication::TwApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TwApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        lastFileOpenPath_ = static_cast<QFileOpenEvent*>(event)->file();
        const TwApp* app = TwApp::instance();
        if (app && app->mainWindow()) {
            openFileFromDesktop(lastFileOpenPath_);
            return true;
        }
    }
    return QApplication::event(event);
}

void openFileFromDesktop(const QString& path)
{
    if (!path.endsWith(QStringLiteral(".twpx"), Qt::CaseInsensitive)) {
        WindowControl::current().loadFile(path);
        return;
    }
    // The reader throws for a file it cannot open; an exception must not leave the event
    // loop, and the run's own hand-over stays as it is.
    try {
        GasPipe::create(path);
        GasPipe::open();
    } catch (const QString& error) {
        sessionLogLine(error);
    }
}
