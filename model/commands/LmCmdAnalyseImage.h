#ifndef TW_MODEL_COMMANDS_LMCMDANALYSEIMAGE_H
#define TW_MODEL_COMMANDS_LMCMDANALYSEIMAGE_H

#include "engine/api/LmEngine.h"
#include "model/LorimatCommand.h"

#include <QImage>
#include <QPointer>

class GmRegion;
class SegmentationStuff;

// Finds the edges of the whole image or of a patch with the option values applied when the
// command was made. A patch analysed for the first time gets an analysis sub-session of its
// own inside the whole image's session. A failed, cancelled or empty analysis puts the
// applied option values back to their saved ones.
class LmCmdAnalyseImage : public LorimatCommand {
    Q_OBJECT
public:
    LmCmdAnalyseImage(GmModel* model, GmRegion* region, SegmentationStuff* segmentation);

    QString parameters() const override;
    bool prepare() override;
    void execute() override;
    void complete() override;
    bool countsAsChange() const override { return false; }
    int result() const { return result_; }

signals:
    void commandChanged();

private:
    GmRegion* region_;
    QPointer<SegmentationStuff> segmentation_;
    LmSession* parent_ = nullptr;
    // The patch's mask as prepare found it, shared with the patch: it stays valid for the
    // engine if the patch is reshaped or goes while the analysis runs.
    QImage mask_;
    LmPlacedImage maskRecord_{};
    LmSession* session_ = nullptr;
    LmSession* begun_ = nullptr;
    LmAnalysisParams params_;
    int result_ = LmNothingDone;
};

#endif
