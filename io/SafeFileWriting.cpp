#include "io/SafeFileWriting.h"

#include <QSaveFile>

TwSaveOutcome twSaveFileSafely(const QString& path, const TwDeviceWriter& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {TwSaveOutcome::NotOpened, file.errorString()};
    QString reason;
    if (!write(file, reason)) {
        file.cancelWriting();
        return {TwSaveOutcome::NotWritten, reason.isEmpty() ? file.errorString() : reason};
    }
    if (!file.commit())
        return {TwSaveOutcome::NotWritten, file.errorString()};
    return {};
}
