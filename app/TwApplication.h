#ifndef TW_APP_TWAPPLICATION_H
#define TW_APP_TWAPPLICATION_H

#include <QApplication>
#include <QString>

// The Qt application object of the run. It hands the files the desktop asks the running
// program to open to the main window; before the window exists they go to Qt as usual.
class TwApplication : public QApplication {
    Q_OBJECT
public:
    TwApplication(int& argc, char** argv);

    // The path of the latest file-open request, empty before the first.
    const QString& lastFileOpenPath() const { return lastFileOpenPath_; }

protected:
    bool event(QEvent* event) override;

private:
    QString lastFileOpenPath_;
};

// Opens a file the desktop asked the running program to open: a control file of the
// image-editor plug-in (".twpx" in any case) is read as the current one; any other file
// goes to the window through WindowControl::loadFile. A control file that cannot be opened is
// logged and the run goes on.
void openFileFromDesktop(const QString& path);

#endif
