/*
 * Changes a base style at four points: polishing, control drawing, pixel metrics and style hints.
 * Except for the slider's button hint, which is answered outright, the overrides let the base
 * style do the work or supply the value and adjust only chosen cases. polish() leaves its settings
 * on the widget, whereas the other three work afresh on each call and keep no state.
 */
#include "app/TwAppStyleMac.h"

#include "app/ShowMenuActionWhatsThis.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <QTabBar>

#include <algorithm>

namespace {

constexpr int kMarginReduction = 4;
constexpr int kSliderTickInterval = 10000;

bool keepsNormalSize(const QWidget* widget)
{
    // The casts match subclasses too. The scroll bar containers have no public class to cast to,
    // so they are recognised by the object names Qt gives them.
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QTabBar*>(widget)
           || qobject_cast<const QProgressBar*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QLineEdit*>(widget) || widget->objectName() == QLatin1String("qt_scrollarea_vcontainer")
           || widget->objectName() == QLatin1String("qt_scrollarea_hcontainer");
}

} // namespace

TwAppStyleMac::TwAppStyleMac(QStyle* base) : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void TwAppStyleMac::polish(QWidget* widget)
{
    // Fusion's own polish (hover highlighting) first; the rules below then have the last word.
    QProxyStyle::polish(widget);
    widget->setAttribute(Qt::WA_AlwaysShowToolTips, true);
    ShowMenuActionWhatsThis* menuHelp = ShowMenuActionWhatsThis::instance();
    // Widgets are polished before they are first shown, so menus get here without their creators
    // registering them. A repeated polish, as after a style change, passes the same menu again.
    if (auto* menu = qobject_cast<QMenu*>(widget))
        menuHelp->watchMenu(menu);
    widget->setAttribute(keepsNormalSize(widget) ? Qt::WA_MacNormalSize : Qt::WA_MacMiniSize, true);
    if (auto* slider = qobject_cast<QSlider*>(widget)) {
        // Replaces the tick settings a slider was given before it was polished.
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(kSliderTickInterval);
    }
}

void TwAppStyleMac::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    // A progress bar in an inactive tool window still shows that work goes on.
    const auto* bar = element == CE_ProgressBar ? qstyleoption_cast<const QStyleOptionProgressBar*>(option) : nullptr;
    // activeWindow() is null when no window of the application has the focus; the bar then keeps
    // its inactive look.
    if (bar && !(bar->state & State_Active) && QApplication::activeWindow()) {
        // The option belongs to the caller and is const, so the active flag goes into a copy.
        QStyleOptionProgressBar active(*bar);
        active.state |= State_Active;
        QProxyStyle::drawControl(element, &active, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int TwAppStyleMac::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
        // A base margin of 11 becomes 7, while one of 3 becomes 0 and not -1.
        return std::max(0, value - kMarginReduction);
    default:
        return value;
    }
}

int TwAppStyleMac::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_Slider_AbsoluteSetButtons:
        return Qt::LeftButton | Qt::MiddleButton;
    case SH_ToolButton_PopupDelay:
        // Derived from the base style's value, so a delay of 600 ms becomes 300 ms.
        return QProxyStyle::styleHint(hint, option, widget, returnData) / 2;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}
