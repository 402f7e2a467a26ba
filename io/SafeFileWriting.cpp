#include "io/SafeFileWriting.h"

#include <QSaveFile>

namespace {

// The new file as the writer sees it. A write reaches the file whole or fails: the file
// takes a write only in part when the disk fills up, and reports why only when the rest is
// written again, so the rest is. A failed write is remembered with the system's reason,
// and a file with one is never committed, whatever the writer answers.
class WholeWrites : public QIODevice {
public:
    explicit WholeWrites(QSaveFile& file) : file_(file) { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

    const QString& refusal() const { return refusal_; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return file_.size(); }
    bool seek(qint64 position) override { return QIODevice::seek(position) && file_.seek(position); }

protected:
    qint64 readData(char* data, qint64 length) override { return file_.read(data, length); }

    qint64 writeData(const char* data, qint64 length) override
    {
        if (!refusal_.isEmpty())
            return -1;
        for (qint64 done = 0; done < length;) {
            const qint64 written = file_.write(data + done, length - done);
            if (written <= 0) {
                refusal_ = file_.error() != QFileDevice::NoError ? file_.errorString()
                                                                  : QStringLiteral("the file takes no more bytes");
                return -1;
            }
            done += written;
        }
        return length;
    }

private:
    QSaveFile& file_;
    QString refusal_;
};

} // namespace

TwSaveOutcome twSaveFileSafely(const QString& path, const TwDeviceWriter& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {TwSaveOutcome::NotOpened, file.errorString()};
    WholeWrites device(file);
    QString reason;
    const bool written = write(device, reason);
    if (!written || !device.refusal().isEmpty()) {
        file.cancelWriting();
        // The system's reason for a refused write (a full disk) says more than the writer's.
        if (!device.refusal().isEmpty())
            reason = device.refusal();
        return {TwSaveOutcome::NotWritten, reason.isEmpty() ? file.errorString() : reason};
    }
    if (!file.commit())
        return {TwSaveOutcome::NotWritten, file.errorString()};
    return {};
}
