#ifndef TW_APP_TWAPPSTYLEMAC_H
#define TW_APP_TWAPPSTYLEMAC_H

#include <QProxyStyle>

// The application style: Fusion made compact. Widgets are polished to the small size
// class (buttons, tab bars, progress bars, combo boxes, line edits and the scroll areas'
// bar containers keep the normal one), tool tips show in inactive windows, sliders get
// tick marks, layout margins are 4 pixels tighter, a tool button's menu opens after half
// the usual delay, a click with the left or middle button sets a slider straight to that
// point, progress bars keep their active look while the application is active, and every
// menu is handed to the menu-help timer so the Tip window can describe its entries.
//
// The size classes are attributes only the macOS styles draw differently; they are set
// here all the same, so the rule holds wherever the application runs.
class TwAppStyleMac : public QProxyStyle {
public:
    // Over `base` (taken over), Fusion when null.
    explicit TwAppStyleMac(QStyle* base = nullptr);

    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

#endif
