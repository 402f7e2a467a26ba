// What the document model's own tests share: the options store the start-up would make, a
// status image made by the real engine, view options with a chosen mask opacity, and access
// to the members that only opening an image sets.
#pragma once

#include "support/IsolatedUserFolders.h"

#include "engine/api/LmEngine.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/TwAppPrefs.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

// Sets the images and divisor directly, as opening an image would.
struct GmModelTestAccess {
    static void setImages(TwSourceImage* source, TwSourceImage* output)
    {
        GmModel::instance()->sourceImage_ = source;
        GmModel::instance()->outputImage_ = output;
    }
    static void setResolution(int resolution) { GmModel::instance()->resolution_ = resolution; }
    // Patches are added and removed by the editing operations; tests of the commands list their
    // own.
    static QList<GmRegion*>& regions() { return GmModel::instance()->regions_; }
    // The active target, without the signals and engine work of activating it.
    static void setActiveTarget(GmRegion* region, ForcedEdge* edge)
    {
        GmModel::instance()->activeRegion_ = region;
        GmModel::instance()->activeForcedEdge_ = edge;
    }
    static QList<ForcedEdge*>& forcedEdges() { return GmModel::instance()->forcedEdges_; }
};

// The engine's status image for an image's working image at `divisor` (built when missing):
// Unassigned where the alpha is full, 0x00 elsewhere. The engine lives until this object goes.
class EngineStatusImage {
public:
    EngineStatusImage(TwSourceImage& image, int divisor)
        : pixels_(workingImage(image, divisor))
        , engine_(LmInit())
        , handle_(LmNewStatusImage(engine_, pixels_.width(), pixels_.height(), int32_t(pixels_.bytesPerLine()),
                                   LmFormatRgba8, pixels_.constBits()))
    {
        EXPECT_NE(handle_, nullptr);
    }
    ~EngineStatusImage() { LmFinish(engine_); }
    EngineStatusImage(const EngineStatusImage&) = delete;
    EngineStatusImage& operator=(const EngineStatusImage&) = delete;

    LmImage* handle() const { return handle_; }
    uchar* row(int y) const { return static_cast<uchar*>(handle_->data) + y * handle_->stride; }
    void fill(uchar status) const
    {
        for (int y = 0; y < handle_->height; ++y)
            std::fill_n(row(y), handle_->width, status);
    }

private:
    static QImage workingImage(TwSourceImage& image, int divisor)
    {
        if (image.workspaceImage().isNull())
            image.buildWorkspaceImage(divisor);
        return image.workspaceImage();
    }

    QImage pixels_;
    LmEngine* engine_;
    LmImage* handle_;
};

// View options whose mask opacity a test sets: moving it hands it to the document, as the
// main window does.
class ScriptedViewOptions {
public:
    void moveOpacity(qreal opacity) { GmModel::instance()->setMaskOpacity(opacity); }
};

// A first run's options store, and a fresh model for every test.
class ModelTest : public ::testing::Test {
protected:
    ModelTest()
    {
        clearUserSettings();
        prefs = std::make_unique<TwAppPrefs>();
    }
    ~ModelTest() override
    {
        GmModel::destroyInstance();
        prefs.reset();
    }

    GmModel* model() const { return GmModel::instance(); }

    std::unique_ptr<TwAppPrefs> prefs;
};

// An image holder loaded from `pixels` written as a PNG file, as opening a file makes it.
inline std::unique_ptr<TwSourceImage> loadedImage(const QImage& pixels)
{
    const QString path = IsolatedUserFolders::root() + QStringLiteral("/tmp/loaded.png");
    EXPECT_TRUE(pixels.save(path));
    auto image = TwSourceImage::fromFile(path);
    EXPECT_TRUE(image->isValid()) << image->loadError().toStdString();
    return image;
}
