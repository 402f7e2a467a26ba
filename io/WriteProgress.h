#ifndef TW_IO_WRITEPROGRESS_H
#define TW_IO_WRITEPROGRESS_H

#include <QtGlobal>

#include <functional>

// How far a long write has come: called with a whole percentage, rising, on the thread that
// writes. Answering false asks the writer to stop; the write then fails and says so.
using TwWriteProgress = std::function<bool(int percent)>;

// Reports the rows of one part of a write as the percentages from `first` to `last` of the
// whole, each percentage once, so a long image costs a hundred calls rather than one a row.
class TwRowProgress {
public:
    TwRowProgress(const TwWriteProgress& report, qint64 rows, int first = 0, int last = 100)
        : report_(report), rows_(rows > 0 ? rows : 1), first_(first), last_(last)
    {
    }

    // `done` rows of the part are written; false when the writer is asked to stop.
    bool rowsDone(qint64 done)
    {
        if (!report_)
            return true;
        const int percent = first_ + int((last_ - first_) * qMin(done, rows_) / rows_);
        if (percent == reported_)
            return true;
        reported_ = percent;
        return report_(percent);
    }

private:
    const TwWriteProgress& report_;
    qint64 rows_;
    int first_;
    int last_;
    int reported_ = -1;
};

#endif
