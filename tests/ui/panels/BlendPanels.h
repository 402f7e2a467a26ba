// The blending panels as the application holds them: the Edge Blending window over the whole
// image, and the patch's two panels wired as Patch Properties wires them, over a document with
// a small image open. Patches are plain boxes listed in the document.
#pragma once

#include "support/BoxPatch.h"
#include "support/DocumentFixture.h"

#include "model/BlendOpts.h"
#include "ui/panels/CommonBlendOptsWidget.h"
#include "ui/panels/ImageBlendingWindow.h"
#include "ui/panels/RegionBlendOptsWidget.h"

#include <QComboBox>
#include <QGroupBox>
#include <QSlider>

#include <memory>

class BlendPanels : public DocumentFixture {
protected:
    ~BlendPanels() override
    {
        closePanels();
        model()->deleteAllTargets();
        drain();
    }

    void openPanels()
    {
        window = std::make_unique<ImageBlendingWindow>(*model(), nullptr, nullptr, QStringLiteral("F8"));
        patchPanel = std::make_unique<CommonBlendOptsWidget>(*model(), false, false, true);
        QObject::connect(model(), &GmModel::imageBlendRatioChanged, patchPanel.get(),
                         &CommonBlendOptsWidget::imageBlendRatioChangedSlot);
        methodPanel = std::make_unique<RegionBlendOptsWidget>(*model());
        methodPanel->init();
        QObject::connect(methodPanel.get(), &RegionBlendOptsWidget::enableStandardBlending, patchPanel.get(),
                         &CommonBlendOptsWidget::enableStandardBlendingSlot);
    }
    // As at the end of the program: the Edge Blending window stores its controls.
    void closePanels()
    {
        methodPanel.reset();
        patchPanel.reset();
        window.reset();
    }
    bool openImage() { return openFilled(QSize(64, 48), qRgb(90, 140, 200)) != nullptr; }

    CommonBlendOptsWidget* imagePanel() const { return window->blendOpts(); }
    static BlendOpts& imageRecord() { return model()->blending()->bos_; }

    // A patch listed in the document, not active.
    static BoxPatch* addPatch()
    {
        auto* patch = new BoxPatch(QRectF(4, 4, 20, 20));
        model()->appendRegion(patch);
        return patch;
    }
    // Activates the patch and shows it in the patch panels, as Patch Properties does.
    void activate(GmRegion* patch)
    {
        model()->setActiveRegion(patch, GmModel::Permanent);
        patchPanel->load(&patch->blending().bos_);
        methodPanel->load(&patch->blending().bos_);
    }
    // A choice the user makes in a width drop-down.
    static void chooseWidth(CommonBlendOptsWidget* panel, int index)
    {
        panel->widthCombo()->setCurrentIndex(index);
        emit panel->widthCombo()->activated(index);
    }
    // A step the user takes with a ratio slider.
    static void stepSlider(QSlider* slider, QAbstractSlider::SliderAction action)
    {
        slider->triggerAction(action);
    }
    static QString boxTitle(const CommonBlendOptsWidget* panel) { return panel->ratioGroup()->title(); }

    std::unique_ptr<ImageBlendingWindow> window;
    std::unique_ptr<CommonBlendOptsWidget> patchPanel;
    std::unique_ptr<RegionBlendOptsWidget> methodPanel;
};
