/*
 * Answers no to both questions, whatever volume, directory or name is asked.
 */
#include "regtool/FileSpecResolver.h"

bool LinuxFileSpecResolver::volumeExists(qint16) const
{
    return false;
}

std::optional<QByteArray> LinuxFileSpecResolver::resolvePath(qint16, qint32, const QByteArray&) const
{
    return std::nullopt;
}
