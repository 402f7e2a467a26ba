/*
 * Builds the registration window and carries out the linking. The constructor fills `boxes` from
 * the discovery; OK runs makeSymLinks(), which hands each checked box to linkAndReport(), and that
 * goes through makeLink() to a PluginLinker. The folder to link into is read back from the box's
 * text, so a box's text must stay the bare path. The authorization is kept by reference and must
 * outlive the window.
 */
#include "regtool/MainWindow.h"

#include "regtool/Authorization.h"
#include "regtool/PhotoshopDiscovery.h"
#include "regtool/PluginLinker.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// An information box with no title and OK only. Its text holds paths, shown as written
// even when they look like markup.
void showInformation(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // Blocks until the box is dismissed, so the reports of one run appear one after another.
    box.exec();
}

} // namespace

MainWindow::MainWindow(const QFileInfo& bundle, const FileSpecResolver& fileSpecs, Authorization& authorization,
                       QWidget* parent)
    : QMainWindow(parent), bundle(bundle), authorization(authorization)
{
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    setCentralWidget(central);
    setWindowTitle(tr("RegisterTWP"));

    auto* label = new QLabel(tr("Choose which existing Adobe Photoshop installations to register with:\n"));
    label->setWordWrap(true);
    layout->addWidget(label);

    // Found folders start checked, so OK without another click links them all. When none is found,
    // only the custom row is left.
    for (const QString& folder : discoverPluginFolders(fileSpecs, photoshopPreferencesFolder())) {
        auto* box = new QCheckBox(folder);
        box->setChecked(true);
        // The widget tree owns the boxes; the list only remembers them in display order.
        boxes << box;
        layout->addWidget(box);
    }

    auto* customRow = new QWidget;
    auto* customLayout = new QHBoxLayout(customRow);
    customLayout->setContentsMargins(0, 0, 0, 0);
    customBox = new QCheckBox(tr("Custom location"));
    customBox->setObjectName(QStringLiteral("customBox"));
    // The first text is a label and not a folder, so the box cannot be checked until
    // getCustomPath() has put a path in it.
    customBox->setEnabled(false);
    customLayout->addWidget(customBox, 1);
    auto* select = new QPushButton(tr("Select..."));
    customLayout->addWidget(select, 0);
    connect(select, &QPushButton::clicked, this, &MainWindow::getCustomPath);
    layout->addWidget(customRow);

    layout->addStretch(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttons, &QDialogButtonBox::rejected, qApp, &QCoreApplication::quit);
    connect(buttons, &QDialogButtonBox::accepted, this, &MainWindow::makeSymLinks);
    layout->addWidget(buttons);
}

MainWindow::~MainWindow() = default;

void MainWindow::getCustomPath()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    customBox->setEnabled(true);
    // There is one custom box, so a later pick replaces the earlier one.
    customBox->setText(folder);
    customBox->setChecked(true);
    customBox->setFocus(Qt::OtherFocusReason);
}

void MainWindow::makeSymLinks()
{
    const Authorization::Outcome outcome = authorization.acquire();
    {
        // The authorization is given back on every way out, refusals included.
        const auto release = qScopeGuard([this] { authorization.release(); });
        if (outcome == Authorization::Outcome::CannotCreate) {
            QMessageBox::critical(this, tr("Bad Permissions"), tr("Insufficient privileges to attempt the operation"));
            return;
        }
        if (outcome == Authorization::Outcome::Refused) {
            QMessageBox::critical(this, tr("Bad Permissions"),
                                  tr("Insufficient privileges to complete the current operation"));
            return;
        }
        // A link that fails is reported and the next folder is still tried.
        for (QCheckBox* box : std::as_const(boxes)) {
            if (box->isChecked())
                linkAndReport(PluginLinker::InstallationFolder, box->text());
        }
        // The picked folder comes last and is linked in the plain mode, unlike the discovered
        // ones.
        if (customBox->isChecked())
            linkAndReport(PluginLinker::PlainFolder, customBox->text());
    }
    // Reached only when the rights were granted, and after the block above has given them back.
    // Failed links do not keep the window open.
    QCoreApplication::quit();
}

bool MainWindow::makeLink(int mode, const QString& folder, QString& linkPath)
{
    // The linker lives for this one call. Its second callback opens a modal box, so that box is
    // closed before the outcome is reported.
    const PluginLinker linker(bundle.absoluteFilePath(), printToStandardOutput,
                              [this](const QString& log) { showInformation(this, log); });
    return linker.makeLink(mode, folder, linkPath);
}

void MainWindow::linkAndReport(int mode, const QString& folder)
{
    QString linkPath;
    const bool made = makeLink(mode, folder, linkPath);
    // On failure the folder is named, since there may be no link path. All three values go into
    // one arg() call, so a path that contains "%2" is not taken for a place marker.
    showInformation(this, tr("Link from %1 to %2 %3")
                              .arg(bundle.absoluteFilePath(), made ? linkPath : folder,
                                   made ? QStringLiteral("succeeded") : QStringLiteral("failed")));
}
