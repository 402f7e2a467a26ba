#ifndef TW_MODEL_GMCOLOR_H
#define TW_MODEL_GMCOLOR_H

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

class QAction;
class QToolButton;

// One user-editable colour setting: a named colour with a default, the value in effect
// (`current`, what everyone paints with) and the last accepted value (what a revert goes
// back to). A persistent setting reads its colour from the user settings under
// "Colors/" + key name when it is made and writes it back when it is destroyed, so a run
// that ends abnormally keeps the colour of the run before.
//
// The setting offers an action and a swatch button that open the colour dialog, and
// announces every change it makes itself through colorChanged(). Its widgets come
// through ColourControls: without an installed implementation there is no button and the
// dialog answers as cancelled.
class GmColor : public QObject {
    Q_OBJECT
public:
    // A setting starting at `defaultColor`; with `persist` 1 it starts at the stored
    // colour instead when one is stored (an invalid colour when the stored value is not a
    // colour), and stores its colour when destroyed. Any other `persist` never touches
    // the settings.
    GmColor(const QColor& defaultColor, const QString& keyName, const QString& description, int persist);
    // A setting from its project form (toVariant). Reads nothing from the settings,
    // whatever the stored persist flag says; missing or unconvertible entries read as an
    // invalid colour, an empty text and persist 0.
    explicit GmColor(const QVariant& stored);
    ~GmColor() override;

    GmColor(const GmColor&) = delete;
    GmColor& operator=(const GmColor&) = delete;

    // The project form: "qColor_" (current), "default_", "keyname_", "desc_", "persist_".
    // The committed colour is not stored.
    QVariant toVariant() const;

    QColor defaultColor() const { return defaultColor_; }
    QColor committed() const { return committed_; }
    QString keyName() const { return keyName_; }
    QString description() const { return description_; }
    int persist() const { return persist_; }

    // "Change <description> color", with the swatch of the current colour as its icon;
    // triggering it opens the colour dialog. Made on first call, owned by the setting.
    QAction* changeAction();
    // The swatch button of the setting (see ColourControls::newColorButton), made on first call
    // and returned unchanged afterwards; null without widgets.
    QToolButton* colorButton();
    // Brings the action's and the button's swatch up to `current`, making them when they
    // do not exist yet. For writers of `current`; emits nothing.
    void refreshSwatches();

    // The colour in effect. Writers other than the slots below call refreshSwatches()
    // afterwards; no signal is emitted then.
    QColor current;

    // The colour dialog's custom colours have been read from the settings in this process.
    static bool customColoursLoaded;

signals:
    void colorChanged(QColor color);

public slots:
    // current = default, swatches refreshed, colorChanged emitted.
    void restoreDefaultSlot();
    // current = committed, swatches refreshed, colorChanged emitted even when unchanged.
    void revertChangeSlot();
    // committed = current; nothing else.
    void commitChangeSlot();
    // The colour dialog on the current colour, with the status-bar prompt "Select
    // <description> color" while it is open. An accepted colour becomes current, the
    // dialog's custom colours are stored and colorChanged is emitted; a cancelled dialog
    // changes nothing.
    void changeColorSlot();

private:
    QString changeText() const;
    void loadCustomColours();
    void storeCustomColours();

    QColor defaultColor_;
    QColor committed_;
    QString keyName_;
    QString description_;
    QAction* changeAction_ = nullptr;
    QToolButton* button_ = nullptr;
    int persist_ = 0;
};

#endif
