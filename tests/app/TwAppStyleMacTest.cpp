/*
 * Checks a proxy style that adjusts widget sizes, slider ticks, margins, delays and the look of
 * progress bars, mostly by calling its methods directly. A recording base style below it supplies
 * known margins and notes the state flags passed down, which shows what the style changed before
 * delegating. The last test installs the style for the whole application, since it follows a real
 * menu, and then puts the previous style back.
 */
#include "app/TwAppStyleMac.h"
#include "tests/app/ScriptedHooks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A base style with fixed layout margins that remembers the state of the last progress
// bar it drew.
class RecordingBase : public QProxyStyle {
public:
    // Naming Fusion gives the same base on whatever platform the tests run; the proxy takes
    // ownership of it.
    RecordingBase() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        // These margins differ from the 7 and 0 the tests expect, so a matching result must come
        // from the style under test and not from its base.
        case PM_LayoutLeftMargin:
        case PM_LayoutRightMargin:
            return 11;
        case PM_LayoutTopMargin:
        case PM_LayoutBottomMargin:
            return 3;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_ProgressBar)
            lastProgressState = option->state;
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Mutable because drawControl() is const in QStyle.
    mutable QStyle::State lastProgressState;
};

// The two size attributes are separate flags. A widget with both or neither set counts as neither
// mini nor normal, which is why the callers check both functions.
bool isMini(const QWidget& widget)
{
    return widget.testAttribute(Qt::WA_MacMiniSize) && !widget.testAttribute(Qt::WA_MacNormalSize);
}
bool isNormal(const QWidget& widget)
{
    return widget.testAttribute(Qt::WA_MacNormalSize) && !widget.testAttribute(Qt::WA_MacMiniSize);
}

} // namespace

TEST(TwAppStyleMac, EditableAndButtonLikeWidgetsKeepTheNormalSizeTheRestGoMini)
{
    TwAppStyleMac style;
    // The cases hold functions rather than widgets, so that a widget exists just for its own turn
    // of the loop.
    const struct {
        const char* what;
        std::function<QWidget*()> make;
        bool normal;
    } cases[] = {
        {"line edit", [] { return new QLineEdit; }, true},
        {"combo box", [] { return new QComboBox; }, true},
        {"push button", [] { return new QPushButton; }, true},
        {"tab bar", [] { return new QTabBar; }, true},
        {"progress bar", [] { return new QProgressBar; }, true},
        {"label", [] { return new QLabel; }, false},
        {"check box", [] { return new QCheckBox; }, false},
        {"spin box", [] { return new QSpinBox; }, false},
        {"tool button", [] { return new QToolButton; }, false},
        {"vertical bar container",
         [] {
             auto* w = new QWidget;
             // Qt gives this name to the container of a scroll area's vertical bar. The class is a
             // plain QWidget, so the name alone earns the normal size.
             w->setObjectName("qt_scrollarea_vcontainer");
             return w;
         },
         true},
        {"horizontal bar container",
         [] {
             auto* w = new QWidget;
             w->setObjectName("qt_scrollarea_hcontainer");
             return w;
         },
         true},
        {"container name in other case",
         [] {
             auto* w = new QWidget;
             // The name is compared with regard to case, so this widget is treated like other
             // plain ones and goes mini.
             w->setObjectName("QT_SCROLLAREA_VCONTAINER");
             return w;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QWidget> widget(c.make());
        // Called by hand; Qt would otherwise polish a widget with the application's style, which
        // is not this one.
        style.polish(widget.get());
        EXPECT_EQ(isNormal(*widget), c.normal);
        EXPECT_EQ(isMini(*widget), !c.normal);
        EXPECT_TRUE(widget->testAttribute(Qt::WA_AlwaysShowToolTips));
    }
}

TEST(TwAppStyleMac, EverySliderGetsTicksBelowEvery10000)
{
    TwAppStyleMac style;
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        QSlider slider(orientation);
        // A new QSlider has no ticks and an interval of 0, so both values below come from
        // polish(). For a vertical slider TicksBelow is the same value as TicksRight.
        style.polish(&slider);
        EXPECT_EQ(slider.tickPosition(), QSlider::TicksBelow);
        EXPECT_EQ(slider.tickInterval(), 10000);
    }
}

TEST(TwAppStyleMac, MarginsDelaysAndSliderButtonsAreAdjusted)
{
    TwAppStyleMac style(new RecordingBase);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutLeftMargin), 7);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutRightMargin), 7);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutTopMargin), 0);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutBottomMargin), 0);
    // A metric that is not a layout margin passes through unchanged.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent), style.baseStyle()->pixelMetric(QStyle::PM_ScrollBarExtent));

    const int baseDelay = style.baseStyle()->styleHint(QStyle::SH_ToolButton_PopupDelay);
    // Guards the next check: with a base delay of 0, half of it would be 0 too and prove nothing.
    EXPECT_GT(baseDelay, 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolButton_PopupDelay), baseDelay / 2);
    // A mask of Qt mouse buttons: left (1) plus middle (4).
    EXPECT_EQ(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), 5);
}

TEST(TwAppStyleMac, AProgressBarLooksActiveWhileTheApplicationIsActive)
{
    // The style owns this base, so the raw pointer stays valid for as long as the style lives.
    auto* base = new RecordingBase;
    TwAppStyleMac style(base);
    QWidget toolWindow(nullptr, Qt::Tool);
    QProgressBar bar(&toolWindow);
    QStyleOptionProgressBar option;
    option.initFrom(&bar);
    // Cleared so that an active flag seen by the base can come from nowhere but the style. The
    // same option serves both draws, so the second check also needs the style to leave the
    // caller's state alone.
    option.state &= ~QStyle::State_Active;
    option.maximum = 100;
    option.progress = 40;
    QPixmap canvas(100, 20);
    QPainter painter(&canvas);

    {
        // Scoped so that its destruction leaves the application without an active window for the
        // second draw.
        QWidget mainWindow;
        mainWindow.show();
        mainWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
        style.drawControl(QStyle::CE_ProgressBar, &option, &painter, &bar);
        EXPECT_TRUE(base->lastProgressState & QStyle::State_Active);
    }
    // The window system reports the loss of activation with a delay, so the second draw waits for
    // it.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));
    style.drawControl(QStyle::CE_ProgressBar, &option, &painter, &bar);
    EXPECT_FALSE(base->lastProgressState & QStyle::State_Active);
}

TEST(TwAppStyleMac, AMenuMadeLaterIsFollowedForItsHelp)
{
    ScriptedHooks hooks;
    // Just the name is kept, because setStyle() deletes the style it replaces.
    const QString previous = QApplication::style()->name();
    QApplication::setStyle(new TwAppStyleMac);
    {
        // Made after the style is installed, which is when the style can start to follow it, and
        // destroyed before the style is replaced.
        QMenu menu;
        QAction* entry = menu.addAction("Cut");
        menu.popup(QPoint(10, 10));
        emit menu.hovered(entry);
        // The help comes some time after the hover, so the event loop has to run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !hooks.helpShown.isEmpty(); }, 5000));
        // value(0) gives null for an empty list, so a failed wait above ends in a failed check and
        // not in an access out of range.
        EXPECT_EQ(hooks.helpShown.value(0), entry);
    }
    QApplication::setStyle(previous);
}
