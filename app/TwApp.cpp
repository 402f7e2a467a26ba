/*
 * Builds up the run, drives it and takes it down again. Construction only registers the instance
 * and launch mode; init must follow before exec, because it makes the Qt application object and
 * the settings that later steps use. The destructor dismantles everything in an explicit order
 * instead of relying on member order. The services for the menus draw on the product data, the
 * settings and the checks.
 */
#include "app/TwApp.h"

#include "app/ActiveLanguage.h"
#include "app/AppLogger.h"
#include "app/CutoutSaveTexts.h"
#include "app/HelpRoot.h"
#include "app/InstallationCheck.h"
#include "app/TwAppStyleMac.h"
#include "app/TwApplication.h"
#include "app/UpdateNewsChecks.h"
#include "io/SessionLog.h"
#include "model/GmModel.h"
#include "model/LaunchMode.h"
#include "model/LorimatThread.h"
#include "model/TwAppPrefs.h"

#include <QFile>
#include <QFont>
#include <QMessageBox>
#include <QMetaType>
#include <QPainterPath>
#include <QPolygonF>
#include <QSettings>
#include <QTranslator>
#include <QUrl>

#include <stdexcept>

namespace {

TwApp* theInstance = nullptr;

TwApp::MainWindowFactory& mainWindowFactory()
{
    // Made on first use, so a factory can be installed before any application object exists.
    static TwApp::MainWindowFactory factory;
    return factory;
}

QString applicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

// The machine-wide settings of the run's names, read as written by the installer.
std::unique_ptr<QSettings> machineSettings()
{
    auto settings = std::make_unique<QSettings>(QSettings::SystemScope, QCoreApplication::organizationName(),
                                                QCoreApplication::applicationName());
    // Otherwise a missing key could be answered from the organisation-wide settings.
    settings->setFallbacksEnabled(false);
    return settings;
}

} // namespace

void TwApp::setMainWindowFactory(MainWindowFactory factory)
{
    mainWindowFactory() = std::move(factory);
}

TwApp::TwApp(const ProductInfo& product, int launchMode) : product_(product), launchMode_(launchMode)
{
    theInstance = this;
    setProgramLaunchMode(launchMode);
}

TwApp::~TwApp()
{
    // Widgets, the document and the network go before the Qt application object they need.
    endWindow();
    endDocument();
    prefs_.reset();
    // The list also holds translators whose file failed to load; removing one that was never
    // installed has no effect.
    for (auto it = translators_.crbegin(); it != translators_.crend(); ++it) {
        QCoreApplication::removeTranslator(*it);
        delete *it;
    }
    checks_.reset();
    application_.reset();
    settings_.reset();
    // If a newer object has taken over as the instance, its pointer and launch mode stay
    // untouched.
    if (theInstance == this) {
        theInstance = nullptr;
        setProgramLaunchMode(0);
    }
}

TwApp* TwApp::instance()
{
    return theInstance;
}

void TwApp::init(int* argc, char** argv)
{
    // There is no crash-report kit to offer, and Qt 6 chooses the colours itself.
    const CompanyInfo& company = CompanyInfo::instance();
    // The names come first because checkInstallation and every default-constructed QSettings find
    // their storage through them.
    QCoreApplication::setOrganizationName(company.organisationName);
    QCoreApplication::setOrganizationDomain(company.organisationDomain);
    QCoreApplication::setApplicationName(product_.settingsApplicationName);
    // Runs before the settings and options store are made, so a stale layout is gone by then.
    checkInstallation();

    application_ = std::make_unique<TwApplication>(*argc, argv);
    settings_ = std::make_unique<QSettings>(company.organisationName, product_.settingsApplicationName);

    const QString language = activeLanguage();
    sessionLogLine(QStringLiteral("Your active language is ") + language);
    if (language != QLatin1String("en"))
        loadTranslation(QStringLiteral("tarnwick3_") + language);

    prefs_ = std::make_unique<TwAppPrefs>();
    checks_ = std::make_unique<UpdateNewsChecks>(company, product_);

    setMessageRouting();
    registerStreamedTypes();
    // QApplication takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new TwAppStyleMac);
    setWidgetClassFonts();
    applyLibraryPath();
}

void TwApp::setMessageRouting()
{
    AppLogger* logger = AppLogger::instance();
    // Without a logger the version line is left out as well.
    if (!logger)
        return;
    logger->setStartUpRouting();
    const ProgramVersion& version = ProgramVersion::current();
    sessionLogLine(QStringLiteral("Version: %1 (%2)").arg(version.number(), version.build));
}

void TwApp::registerStreamedTypes()
{
    // By name, so that settings and projects can stream QVariants holding them.
    qRegisterMetaType<QPolygonF>("QPolygonF");
    qRegisterMetaType<QPainterPath>("QPainterPath");
}

void TwApp::setWidgetClassFonts()
{
    QFont font = QApplication::font();
    // A font sized in pixels reports -1 points, so the second branch handles it: 13 points become
    // 12, and 16 pixels become 15. Size 1 is left alone, since Qt accepts no size of 0.
    if (font.pointSize() > 1)
        font.setPointSize(font.pointSize() - 1);
    else if (font.pixelSize() > 1)
        font.setPixelSize(font.pixelSize() - 1);
    // The class is matched by name, including its subclasses, so renaming it means changing this
    // text too.
    QApplication::setFont(font, "GmSubWindow");
    QApplication::setFont(font, "QToolBar");
}

void TwApp::applyLibraryPath()
{
    const QString libraries = machineSettings()->value(QStringLiteral("Libraries"), QString()).toString();
    // This replaces the whole plug-in search list instead of adding to it; an empty setting keeps
    // Qt's own list.
    if (!libraries.isEmpty())
        QCoreApplication::setLibraryPaths({libraries});
}

TwSourceImage* TwApp::sourceImage() const
{
    return nullptr;
}

TwSourceImage* TwApp::resultImage() const
{
    return nullptr;
}

void TwApp::createMainWindow()
{
    const MainWindowFactory& factory = mainWindowFactory();
    if (!factory)
        throw std::logic_error("no main window factory is installed");
    // The guarded pointer turns null when the window deletes itself on closing.
    mainWindow_ = factory();
}

int TwApp::exec()
{
    // Needs the object made by init.
    connect(application_.get(), &QGuiApplication::lastWindowClosed, application_.get(), &QCoreApplication::quit);
    exitCode_ = QApplication::exec();
    return exitCode_;
}

void TwApp::endWindow()
{
    // Does nothing when the window has already gone, which also allows a second call.
    delete mainWindow_.data();
    delete LorimatThread::instance();
}

void TwApp::endDocument()
{
    GmModel::destroyInstance();
}


void TwApp::loadTranslation(const QString& name)
{
    auto* translator = new QTranslator;
    const QString folder =
        settings_->value(QStringLiteral("TransDir"), applicationFolder() + QStringLiteral("/../translations")).toString();
    QString message = QStringLiteral("Loading translation file %1/%2 - ").arg(folder, name);
    // When the exact file is missing, Qt tries shorter names, so "tarnwick3_de_AT" can be served
    // by "tarnwick3_de.qm".
    if (translator->load(name, folder)) {
        QCoreApplication::installTranslator(translator);
        message += QStringLiteral("ok.");
    } else {
        message += QStringLiteral("failed.");
    }
    sessionLogLine(message);
    translators_.append(translator);
}

QString TwApp::activeLanguage()
{
    // The leading colons select the free function; without them the method would call itself
    // without end.
    return ::activeLanguage();
}

QString TwApp::helpRoot() const
{
    return ::helpRoot();
}

QString TwApp::tutorialsUrl() const
{
    const QString path =
        QSettings().value(QStringLiteral("TutorialsRoot"), applicationFolder() + QStringLiteral("/Tutorials/index.htm"))
            .toString();
    if (QFile::exists(path))
        return QUrl::fromLocalFile(path).toString();
    return QStringLiteral("%1/%2").arg(product_.homeUrl(), product_.tutorialsPage);
}

void TwApp::showAbout(QWidget* parent) const
{
    const ProgramVersion& version = ProgramVersion::current();
    // Context and source text together form the translation key, so changing either loses the
    // existing translations.
    QMessageBox::information(parent, product_.displayName,
                             QCoreApplication::translate("QObject", "Version: %1 (%2)\n\n%3")
                                 .arg(version.number(), version.build, QString()),
                             QMessageBox::Ok);
}

QString TwApp::cutoutSaveFilter() const
{
    return twCutoutSaveFilter();
}

bool TwApp::isNewsAvailable() const
{
    // Before init there are no checks, and the product data alone decides.
    return checks_ ? checks_->isNewsAvailable() : !product_.newsPage.isEmpty();
}
