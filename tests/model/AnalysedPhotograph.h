// One matting photograph opened through the model and analysed once for the whole suite
// (analysis is the slow step), with its trimap; each test starts from all-Unassigned statuses
// and an empty undo history. Tests of several files share the suite by using this fixture.
#pragma once

#include "support/DocumentFixture.h"

#include "model/GmStatusArray.h"
#include "model/LorimatCommand.h"
#include "model/commands/EditingCommands.h"
#include "model/commands/UndoCommands.h"

#include <functional>

class AnalysedPhotograph : public ::testing::Test {
protected:
    static constexpr const char* photograph = TW_DATA_DIR "/matting/input/GT01.png";
    static constexpr const char* trimapFile = TW_DATA_DIR "/matting/trimap1/GT01.png";

    static void SetUpTestSuite()
    {
        clearUserSettings();
        shared = new Shared;
        shared->image = TwSourceImage::fromFile(photograph).release();
        ASSERT_TRUE(model()->setImage(GmSession::ResetSettings, shared->image, nullptr));
        ASSERT_TRUE(drain());
        model()->segmentation()->startAnalysis();
        ASSERT_TRUE(drain());
        ASSERT_TRUE(model()->segmentation()->result()->analysed);
    }
    static void TearDownTestSuite()
    {
        model()->closeImage();
        drain();
        GmModel::destroyInstance();
        delete shared;
        shared = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(model()->resolution(), 1) << "the trimap is the working image's size";
        setStatuses(statusesWhere([](int) { return LmStatusUnassigned; }));
        thread().submitCommand(new LmCmdClearUndoRedo(model()));
        ASSERT_TRUE(drain());
        ASSERT_FALSE(model()->hasMask());
    }

    static GmModel* model() { return GmModel::instance(); }
    static LorimatThread& thread() { return *shared->thread; }
    // The analysis of the suite's set-up is slow under the sanitizers on a busy machine: wait
    // up to five minutes.
    static bool drain()
    {
        return QTest::qWaitFor([] { return shared->thread->isIdle() && shared->thread->isOpen(); }, 300000);
    }

    // The trimap (0 background, 128 unknown, 255 foreground) as one byte per working pixel.
    static QImage trimap()
    {
        return QImage(trimapFile).convertToFormat(QImage::Format_Grayscale8);
    }
    // One status per working pixel, chosen from the trimap's value there.
    static QImage statusesWhere(const std::function<uchar(int trimapValue)>& status)
    {
        const QImage grey = trimap();
        QImage statuses(grey.size(), QImage::Format_Indexed8);
        statuses.setColorCount(256);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                statuses.scanLine(y)[x] = status(grey.constScanLine(y)[x]);
        return statuses;
    }
    static void setStatuses(const QImage& statuses)
    {
        thread().submitCommand(new LmCmdSetStatus(model(), statuses));
        EXPECT_TRUE(drain());
    }
    static int statusAt(int x, int y) { return model()->statusArray()->statusAt({x, y}); }

private:
    struct Shared {
        std::unique_ptr<TwAppPrefs> prefs = std::make_unique<TwAppPrefs>();
        std::unique_ptr<LorimatThread> thread = std::make_unique<LorimatThread>();
        TwSourceImage* image = nullptr; // the model's
    };
    static inline Shared* shared = nullptr;
};
