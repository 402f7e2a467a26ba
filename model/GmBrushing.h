#ifndef TW_MODEL_GMBRUSHING_H
#define TW_MODEL_GMBRUSHING_H

#include "model/Brushing.h"

#include <QObject>

// One brush stroke on its way to the engine. The tool that painted it owns it until it hands
// it to a command, which then owns it and deletes it with itself. While it exists it is listed
// in the document (GmModel::brushings), so the canvas keeps drawing it until the engine's
// result replaces it.
class GmBrushing : public QObject {
    Q_OBJECT
public:
    // A stroke in the tool's paint colour, listed in the document at once.
    explicit GmBrushing(const QColor& colour);
    // Leaves the document's list.
    ~GmBrushing() override;

    Brushing& brushing() { return brushing_; }

private:
    Brushing brushing_;
};

#endif
