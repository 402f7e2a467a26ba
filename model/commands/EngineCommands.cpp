/*
 * Opens and closes the engine and makes and frees its status image, one engine call per command.
 * Handles and descriptors are taken from the model before execute, which then works on the
 * command's own fields, and complete writes the outcome back to the model. LmCmdInit has to
 * complete first, because the finishing and status-image commands find the engine through the
 * handle it stores.
 */
#include "model/commands/EngineCommands.h"

#include "model/GmModel.h"
#include "model/FreedMemory.h"
#include "model/LorimatThread.h"

LmCmdInit::LmCmdInit(GmModel* model)
    : LorimatCommand(model, tr("Initializing..."))
{
}

void LmCmdInit::execute()
{
    engine_ = LmInit();
}

void LmCmdInit::complete()
{
    model()->setEngineHandle(engine_);
}

LmCmdFinish::LmCmdFinish(GmModel* model)
    : LorimatCommand(model, tr("Finishing..."))
{
}

bool LmCmdFinish::prepare()
{
    engine_ = model()->engineHandle();
    // With no engine open the null handle converts to false, so LmFinish is not called on it.
    return engine_;
}

void LmCmdFinish::execute()
{
    result_ = LmFinish(engine_);
}

void LmCmdFinish::complete()
{
    model()->setEngineHandle(nullptr);
    // Everything of the closed image is freed now: the engine's arrays and the images before
    // them.
    twGiveBackFreedMemory();
    throwOnLibraryFault(result_);
}

LmCmdNewStatusImage::LmCmdNewStatusImage(GmModel* model)
    : LorimatCommand(model, tr("Creating New Status Image..."))
{
}

bool LmCmdNewStatusImage::prepare()
{
    engine_ = model()->engineHandle();
    working_ = model()->workspaceDescriptor();
    return true;
}

void LmCmdNewStatusImage::execute()
{
    statusImage_ = LmNewStatusImage(engine_, working_.width, working_.height, working_.stride, working_.format,
                                    working_.data);
}

void LmCmdNewStatusImage::complete()
{
    model()->setStatusImage(statusImage_);
    model()->refreshStatus();
}

LmCmdDeleteStatusImage::LmCmdDeleteStatusImage(GmModel* model)
    : LorimatCommand(model, tr("Deleting Status Image..."))
    , statusImage_(model->statusImageHandle())
{
    // The initializer list has already saved the handle for execute; clearing the model any
    // earlier would lose it.
    model->setStatusImage(nullptr);
}

void LmCmdDeleteStatusImage::execute()
{
    result_ = LmDeleteStatusImage(statusImage_);
}

void LmCmdDeleteStatusImage::complete()
{
    throwOnLibraryFault(result_);
    model()->setStatusImage(nullptr);
    model()->refreshStatus();
}
