#ifndef TW_REGTOOL_MAINWINDOW_H
#define TW_REGTOOL_MAINWINDOW_H

#include <QFileInfo>
#include <QList>
#include <QMainWindow>

class Authorization;
class FileSpecResolver;
class QCheckBox;

// The registration tool's only window: one checked box per plug-in folder found, a row for
// a folder of the user's own, and OK / Cancel. OK links the bundle into every checked
// folder, reports each outcome and ends the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `bundle` is the plug-in bundle the links point to; it must exist.
    MainWindow(const QFileInfo& bundle, const FileSpecResolver& fileSpecs, Authorization& authorization,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Makes one link in `folder` (see PluginLinker), showing the list of removed old links
    // in a box of its own. `linkPath` receives the link's absolute path.
    bool makeLink(int mode, const QString& folder, QString& linkPath);

public slots:
    // Lets the user pick the custom folder; a cancelled pick changes nothing.
    void getCustomPath();
    // Acquires the rights, links every checked folder, reports each, then quits. When the
    // rights are not granted the window stays open for another try.
    void makeSymLinks();

private:
    void linkAndReport(int mode, const QString& folder);

    QFileInfo bundle;
    QList<QCheckBox*> boxes;
    QCheckBox* customBox = nullptr;
    Authorization& authorization;
};

#endif
