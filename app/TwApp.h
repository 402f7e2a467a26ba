#ifndef TW_APP_TWAPP_H
#define TW_APP_TWAPP_H

#include "model/ProductInfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QSettings;
class QTranslator;
class TwAppPrefs;
class TwApplication;
class TwSourceImage;
class UpdateNewsChecks;

// The application object, reachable from everywhere through instance(). It owns the Qt
// application object, the application's settings, the options store, the update and news
// checks and the translators; it makes the main window, runs the event loop and offers the
// menus' small services (help root, tutorials, About box, cut-out file filter). Its launch
// mode is the run's (model/LaunchMode.h) while it lives.
//
// The program builds a TwAppStandAlone, which adds the image-editor plug-in's hand-over.
// GUI thread only.
class TwApp : public QObject {
    Q_OBJECT
public:
    // What makes the main window (no parent; it deletes itself when closed). The program
    // installs the real window's maker before the start-up; tests install a stand-in.
    using MainWindowFactory = std::function<QWidget*()>;
    static void setMainWindowFactory(MainWindowFactory factory);

    // `launchMode` as launchModeOf answers it (io/PluginHandOver.h). Makes this the global
    // instance; nothing here needs the Qt application object, which init makes.
    TwApp(const ProductInfo& product, int launchMode);
    // Ends what the run made, widgets and the document before the Qt application object.
    ~TwApp() override;
    TwApp(const TwApp&) = delete;
    TwApp& operator=(const TwApp&) = delete;

    // The application object; null before the first is made.
    static TwApp* instance();

    // The start-up: names, installation check, the Qt application object (which may take
    // its own options out of `argc` and `argv`; `*argc` must outlive this object),
    // settings, language, options store, checks, message routing, meta-types, style and
    // fonts.
    virtual void init(int* argc, char** argv);
    // The images the image-editor plug-in handed over, for the document, which keeps them
    // without owning them; null here.
    virtual TwSourceImage* sourceImage() const;
    virtual TwSourceImage* resultImage() const;

    // Makes the main window through the installed factory and keeps it. Throws
    // std::logic_error when no factory is installed.
    void createMainWindow();
    // Runs the event loop until the last window has closed; the result is the exit code.
    int exec();

    // Loads the translation `name` (no folder, no extension) from the "TransDir" folder,
    // installs it when found and logs the attempt.
    void loadTranslation(const QString& name);
    static QString activeLanguage();
    QString helpRoot() const;
    // The local tutorials page as a file URL when it exists, else the product's web page.
    QString tutorialsUrl() const;
    void showAbout(QWidget* parent) const;
    QString cutoutSaveFilter() const;

    const ProductInfo& product() const { return product_; }
    // 0 stand-alone, 2 shared files, 3 control file.
    int launchMode() const { return launchMode_; }
    // 0: the result goes back to the plug-in when the program ends; any other value: it
    // does not. The unsaved-changes question sets it when the user leaves.
    int exitDisposition() const { return exitDisposition_; }
    void setExitDisposition(int disposition) { exitDisposition_ = disposition; }
    // Whether the news action is offered: while the product has a news page and no news
    // check has failed.
    bool isNewsAvailable() const;
    // Null before createMainWindow and once the window is gone.
    QWidget* mainWindow() const { return mainWindow_; }
    TwApplication* application() const { return application_.get(); }
    QSettings* settings() const { return settings_.get(); }
    UpdateNewsChecks* checks() const { return checks_.get(); }
    int exitCode() const { return exitCode_; }

protected:
    // Deletes the main window if it is still there and the command thread (which outlives
    // the window), so that nothing works on the images any longer. Safe to call again.
    void endWindow();
    // Ends the document. Safe to call again.
    void endDocument();

private:
    void setMessageRouting();
    void registerStreamedTypes();
    void setWidgetClassFonts();
    void applyLibraryPath();

    ProductInfo product_;
    int launchMode_;
    std::unique_ptr<TwApplication> application_;
    std::unique_ptr<QSettings> settings_;
    int exitCode_ = 0;
    QList<QTranslator*> translators_;
    QPointer<QWidget> mainWindow_;
    int exitDisposition_ = 0;
    std::unique_ptr<TwAppPrefs> prefs_;
    std::unique_ptr<UpdateNewsChecks> checks_;
};

#endif
