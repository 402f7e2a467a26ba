#ifndef TW_UI_COLOURWORKSPACE_AXISWIDGET_H
#define TW_UI_COLOURWORKSPACE_AXISWIDGET_H

#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>

class ColourDisplay;

// The label beside the colour display naming the channel of one axis. A vertical label reads
// upwards and, while its display shows the histogram, names the frequency of the channel.
class AxisWidget : public QWidget {
    Q_OBJECT
public:
    explicit AxisWidget(QWidget* parent = nullptr);

    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return orientation_; }
    // A channel value (Vn::colour::channel); an invalid one shows no name.
    void setChannel(int channel);
    int channel() const { return channel_; }
    // The names the panel offers; they size the label (the longest one fits).
    void setChannelNames(const QStringList& names);
    // The display whose mode a vertical label follows.
    void setDisplay(const ColourDisplay* display);

    // The text shown: the channel's name, or "Frequency (" + name + ")" for a vertical label
    // while its display is in histogram mode.
    QString labelText() const;
    // The largest channel name's size plus 10 pixels of width, exchanged for a vertical label;
    // computed once until the orientation or the names change.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void invalidateSize();

    Qt::Orientation orientation_ = Qt::Horizontal;
    int channel_ = 0;
    QStringList channelNames_;
    QPointer<const ColourDisplay> display_;
    mutable QSize cachedSize_;
};

#endif
