#ifndef TW_APP_TWUIHOOKS_H
#define TW_APP_TWUIHOOKS_H

#include "model/UiHooks.h"

#include "app/TipDisplay.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The application's UiHooks: real dialogs, boxes and buttons, parented by the main window
// once it is known (before that, parentless). Status-bar messages go to the main window's
// status bar when it is a QMainWindow, and nowhere before.
class TwUiHooks : public UiHooks {
    Q_OBJECT
public:
    explicit TwUiHooks(QWidget* mainWindow = nullptr);

    QWidget* mainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

    void showStatusMessage(const QString& text, int timeoutMs) override;
    void clearStatusMessage() override;

    QToolButton* newColorButton(QAction* changeAction, const QString& toolTip, QObject* owner) override;
    QColor getColor(const QColor& initial) override;
    int customColorCount() const override;
    QColor customColor(int index) const override;
    void setCustomColor(int index, const QColor& color) override;

    void information(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    // The unsaved-changes question, which also records how the program is being left (the
    // application object's exit disposition, when there is one). True at once, disposition
    // 2, when the document holds nothing to lose or
    // (stand-alone) the cut-out or the project was saved after the last change. Otherwise
    // true without a box, disposition 0, while confirmOnClose is off (after Save and Apply);
    // else the Discard/Cancel box, Cancel the default: Discard gives disposition 1 and true.
    bool confirmDiscard(const QString& title) override;
    QString getOpenFileName(DialogParent parent, const QString& caption, const QString& folder,
                            const QString& filter) override;
    QString getSaveFileName(const QString& caption, const QString& proposal, const QString& filter,
                            QString* selectedFilter) override;

    // The view options live in a layer above this one; they report their state here.
    // setMaskOpacity stores the opacity (0 to 1) and announces the control's new position.
    void setMaskOpacity(qreal opacity, int position);
    void setShowVectorEdgesChecked(bool checked) { showVectorEdges_ = checked; }
    qreal maskOpacity() const override { return maskOpacity_; }
    bool showVectorEdgesChecked() const override { return showVectorEdges_; }

    bool informationWithChoice(const QString& title, const QString& text, const QString& acceptText,
                               const QString& rejectText) override;
    void closeMainWindow() override;

    // Whether confirmDiscard may ask at all; on until Save and Apply turns it off.
    bool confirmOnClose() const { return confirmOnClose_; }
    void setConfirmOnClose(bool confirm) { confirmOnClose_ = confirm; }

    // The application object's launch mode (0 without one).
    int launchMode() const override;
    // Through the window's file handling, as a dropped file; nothing without it.
    void loadFile(const QString& path) override;

    // The Tip window, while it lives (it registers itself, and null when it goes). Without
    // one, action help is dropped and tip texts go to the session log, as headless.
    void setTipDisplay(TipDisplay* display) { tipDisplay_ = display; }
    TipDisplay* tipDisplay() const { return tipDisplay_; }
    void showActionHelp(QAction* action) override;
    void showTipHtml(const QString& html) override;
    void showTipPlainText(const QString& text) override;

    // The patch tools live in a layer above this one; they register what a removed patch and a
    // patch's cut-out preview reach: the polygon patch tool lets go of the polygon it draws
    // for a removed patch, the preview tool previews a patch. Unregistered, as headless.
    using RegionCall = std::function<void(GmRegion* region)>;
    void setRegionRemovedCall(RegionCall call) { regionRemovedCall_ = std::move(call); }
    void setPreviewRegionCall(RegionCall call) { previewRegionCall_ = std::move(call); }
    void regionRemoved(GmRegion* region) override;
    void previewRegion(GmRegion* region) override;

private:
    QPointer<QWidget> mainWindow_;
    qreal maskOpacity_ = 0.5;
    bool showVectorEdges_ = false;
    TipDisplay* tipDisplay_ = nullptr;
    RegionCall regionRemovedCall_;
    RegionCall previewRegionCall_;
    bool confirmOnClose_ = true;
};

#endif
