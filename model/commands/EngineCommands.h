#ifndef TW_MODEL_COMMANDS_ENGINECOMMANDS_H
#define TW_MODEL_COMMANDS_ENGINECOMMANDS_H

#include "engine/api/LmEngine.h"
#include "model/LorimatCommand.h"

// Opens the engine; the completion stores its handle (null when it failed) in the document.
class LmCmdInit : public LorimatCommand {
    Q_OBJECT
public:
    explicit LmCmdInit(GmModel* model);
    void execute() override;
    void complete() override;
    bool isCancellable() const override { return false; }

private:
    LmEngine* engine_ = nullptr;
};

// Finishes the engine, freeing every session and status image it still holds. The document's
// engine handle is cleared even when the engine reports itself broken.
class LmCmdFinish : public LorimatCommand {
    Q_OBJECT
public:
    explicit LmCmdFinish(GmModel* model);
    bool prepare() override;
    void execute() override;
    void complete() override;
    bool isCancellable() const override { return false; }
    int result() const { return result_; }

private:
    LmEngine* engine_ = nullptr;
    int result_ = LmNothingDone;
};

// Makes the engine's status image for the working image (from its alpha) and hands it to the
// document's status array.
class LmCmdNewStatusImage : public LorimatCommand {
    Q_OBJECT
public:
    explicit LmCmdNewStatusImage(GmModel* model);
    bool prepare() override;
    void execute() override;
    void complete() override;
    bool isCancellable() const override { return false; }

private:
    LmEngine* engine_ = nullptr;
    LmImage* statusImage_ = nullptr;
    LmImage working_{};
};

// Lets the status image go. The document stops using it when the command is made, before it
// runs; the engine frees it when it is finished.
class LmCmdDeleteStatusImage : public LorimatCommand {
    Q_OBJECT
public:
    explicit LmCmdDeleteStatusImage(GmModel* model);
    void execute() override;
    void complete() override;
    bool isCancellable() const override { return false; }
    int result() const { return result_; }

private:
    LmImage* statusImage_;
    int result_ = LmNothingDone;
};

#endif
