#ifndef TW_UI_PANELS_BLENDOPTSWIDGET_H
#define TW_UI_PANELS_BLENDOPTSWIDGET_H

#include <QObjectCleanupHandler>
#include <QWidget>

class BlendOpts;
class GmModel;
class QBoxLayout;

// The base of the panels that edit a blend record (the whole image's or the active
// patch's): how a panel is built, shown from a record and, when it keeps its values in the
// settings, filled from them. The controls write the record the moment they change; a
// change takes effect at the next stroke or cut-out.
class BlendOptsWidget : public QWidget {
    Q_OBJECT
public:
    // A panel of `document`'s records, without parent; `persistent` panels keep their control
    // values in the settings while the "PersistOptions" preference is on.
    BlendOptsWidget(GmModel& document, bool persistent);
    ~BlendOptsWidget() override;

    // Builds the panel once: a margin-free column, the controls, then the active record
    // filled from the controls (persistent panel with "PersistOptions" on) or shown in
    // them. Later calls do nothing.
    void init();

    // Shows `record` in the controls, building the panel first when needed. Nothing for null.
    virtual void load(BlendOpts* record) = 0;
    // Copies the controls' values into `record`. Nothing for null.
    virtual void restore(BlendOpts* record) = 0;
    // Makes the controls and adds them to `layout`.
    virtual void build(QBoxLayout* layout) = 0;

    bool isPersistent() const { return persistent_; }

protected:
    // Persistent, and the "PersistOptions" preference is on now.
    bool persistsNow() const;

    GmModel& document_;
    // Objects deleted with the panel whether or not they ever got a parent.
    QObjectCleanupHandler cleanup_;

private:
    bool persistent_;
};

#endif
