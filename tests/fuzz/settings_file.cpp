// The user settings file as outside input: each input is the whole settings file of a
// fresh application scope, read by everything that loads from it at start (the options
// store, one persistent control of each kind, and a colour setting made from a map of
// stored values), which then write their values back as they go. The input is disarmed
// first (see DisarmedSettings.h), so the colour readers get texts and lists.
#include "app/PersistentWidget.h"
#include "model/GmColor.h"
#include "model/TwAppPrefs.h"
#include "tests/fuzz/DisarmedSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace {

// Fonts and styles load on the first widget and keep what they load for the run.
void loadWidgetResources()
{
    QComboBox combo;
    combo.addItem(QStringLiteral("Fine"));
    QCheckBox check(QStringLiteral("Check"));
    QRadioButton radio(QStringLiteral("Radio"));
    QSlider slider;
    QSpinBox spin;
    for (QWidget* widget : std::initializer_list<QWidget*>{&combo, &check, &radio, &slider, &spin})
        widget->sizeHint();
}

} // namespace

// Fontconfig leaks a little while it parses its configuration for Qt's first font.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "fuzz_settings_file";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // lives for the whole run
    QCoreApplication::setOrganizationName(QStringLiteral("TarnwickFuzz"));
    // Every setting writes its file when it goes, each write synced to disk; in memory the
    // fuzzer runs several times as many inputs.
    static QTemporaryDir inMemory(QStringLiteral("/dev/shm/tw-fuzz-settings-XXXXXX"));
    if (inMemory.isValid()) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, inMemory.path());
        std::atexit([] { inMemory.remove(); });
    }
    loadWidgetResources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A new application name per input gives a new file, never one Qt has cached.
    static int input = 0;
    QCoreApplication::setApplicationName(QStringLiteral("Settings%1").arg(input++));
    const QString path = QSettings().fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(disarmedSettings(data, size));
    }
    {
        TwAppPrefs prefs;
        PersistentWidget<QSlider, int> slider(nullptr, QStringLiteral("Fuzz"), QStringLiteral("Slider"), 5, true);
        slider.setRange(0, 100);
        PersistentWidget<QSpinBox, int> spinBox(nullptr, QStringLiteral("Fuzz"), QStringLiteral("SpinBox"), 5, true);
        PersistentWidget<QComboBox, QString> comboBox(nullptr, QStringLiteral("Fuzz"), QStringLiteral("ComboBox"),
                                                      QStringLiteral("Fine"), true);
        PersistentWidget<QRadioButton, bool> radio(nullptr, QStringLiteral("Fuzz"), QStringLiteral("RadioButton"),
                                                   false, true);
        PersistentWidget<QCheckBox, bool> check(nullptr, QStringLiteral("Fuzz"), QStringLiteral("CheckBox"), true,
                                                true);
        QVariantMap stored;
        QSettings settings;
        settings.beginGroup(QStringLiteral("Project"));
        for (const QString& key : settings.childKeys())
            stored.insert(key, settings.value(key));
        settings.endGroup();
        GmColor fromProject{QVariant(stored)};
        fromProject.toVariant();
    }
    QFile::remove(path);
    return 0;
}
