/*
 * Gives the answers a command has unless its class overrides them: one that supplies only execute
 * needs no preparation, applies no result, can be cancelled, counts as a change and is refused
 * once the engine is dead.
 */
#include "model/LorimatCommand.h"

#include "engine/api/LmEngine.h"

#include <QTextStream>

LorimatCommand::LorimatCommand(GmModel* model, const QString& nameText)
    : model_(model)
    , nameText_(nameText)
{
}

LorimatCommand::~LorimatCommand() = default;

const QString& LorimatCommand::name() const
{
    return nameText_;
}

QString LorimatCommand::parameters() const
{
    return {};
}

bool LorimatCommand::prepare()
{
    return true;
}

void LorimatCommand::complete() {}

void LorimatCommand::discarded() {}

bool LorimatCommand::isCancellable() const
{
    return true;
}

// Asked at submission, before prepare has run, so an override cannot base its answer on what
// prepare finds.
bool LorimatCommand::countsAsChange() const
{
    return true;
}

bool LorimatCommand::changesUndoStack() const
{
    return false;
}

bool LorimatCommand::callsEngine() const
{
    return true;
}

void LorimatCommand::nothing() {}

void LorimatCommand::throwOnLibraryFault(int result)
{
    if (result == LmEngineBroken)
        throw Error{LmEngineBroken, QStringLiteral("Library Fault")};
}

QString LorimatCommand::pointerText(const void* handle)
{
    QString text;
    QTextStream(&text) << handle;
    return text;
}
