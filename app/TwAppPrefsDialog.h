#ifndef TW_APP_TWAPPPREFSDIALOG_H
#define TW_APP_TWAPPPREFSDIALOG_H

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QRadioButton;
class QTabWidget;
class TwAppPrefs;

// "Workspace Settings": edits the options store (TwAppPrefs::instance(), which must exist)
// on two pages, General (the Start Up choice and the tablet switch) and Colors (the seven
// colour settings with "Restore Defaults").
//
// Colour buttons change their colour at once, so the workspace shows it while the dialog
// is open; OK commits the colours and takes the switches, anything else reverts the
// colours and leaves the switches. A second dialog of the run opens on the page the last
// one closed on.
class TwAppPrefsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TwAppPrefsDialog(QWidget* parent);
    // Gives the colour buttons back to their settings (no parent) before the dialog's
    // widgets go, so that the next dialog can show them again.
    ~TwAppPrefsDialog() override;

    // Runs the dialog modally, then applies (accepted) or reverts (rejected); returns the
    // QDialog result.
    int exec() override;

    QTabWidget* tabs() const { return tabs_; }
    QRadioButton* useDefaultsButton() const { return useDefaultsButton_; }
    QRadioButton* restoreLastSessionButton() const { return restoreLastSessionButton_; }
    QCheckBox* tabletPressureBox() const { return tabletPressureBox_; }
    QGridLayout* colorGrid() const { return colorGrid_; }

    // The page shown when the previous dialog of this run closed; 0 at start.
    static int lastPageIndex;

private:
    QWidget* generalPage();
    QWidget* colorsPage();

    TwAppPrefs& prefs_;
    QTabWidget* tabs_ = nullptr;
    QRadioButton* useDefaultsButton_ = nullptr;
    QRadioButton* restoreLastSessionButton_ = nullptr;
    QCheckBox* tabletPressureBox_ = nullptr;
    QGridLayout* colorGrid_ = nullptr;
};

#endif
