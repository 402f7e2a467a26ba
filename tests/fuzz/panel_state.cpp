// Saved panel and tool-palette states as outside input: each input is read by the tool
// palette's state reader (whole, and as its first ten bytes, the length the reader takes)
// and by the panel state reader of a floating and of a docked panel, which then save their
// state again. A reader may ignore an input; it must never crash, leak or read out of
// bounds.
#include "ui/common/FakeDock.h"
#include "ui/common/GmSubWindow.h"
#include "ui/mainwindow/ToolPalette.h"

#include <QApplication>
#include <QMainWindow>
#include <QSplitter>

#include <cstddef>
#include <cstdint>

namespace {

class Panel : public GmSubWindow {
public:
    explicit Panel(QWidget* parent)
        : GmSubWindow(QStringLiteral("Fuzz"), QStringLiteral("Fuzz"), parent, QStringLiteral("F6"), parent)
    {
        setResizable(true);
        setKeepWidth(true);
        setDefaultGeometry(QPoint(20, 20), QSize(200, 150));
    }
    bool floatsByDefault() const override { return false; }
};

// One window with its palette, dock column and two panels for the whole run.
struct Window {
    Window()
    {
        auto* splitter = new QSplitter(&main);
        splitter->addWidget(new QWidget);
        dock = new FakeDock(splitter);
        splitter->addWidget(dock);
        main.setCentralWidget(splitter);
        palette = new ToolPalette(2, &main, nullptr, QString());
        floating = new Panel(&main);
        floating->setFloating(true, true);
        docked = new Panel(&main);
        docked->setFakeDock(dock);
        docked->setFloating(false, true);
    }
    QMainWindow main;
    FakeDock* dock;
    ToolPalette* palette;
    Panel* floating;
    Panel* docked;
};

Window* window = nullptr;

} // namespace

// Fontconfig leaks a little while it parses its configuration for Qt's first font.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "fuzz_panel_state";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // lives for the whole run
    window = new Window;          // likewise
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    window->palette->restoreState(bytes);
    window->palette->restoreState(bytes.left(10));
    window->palette->saveState();
    for (Panel* panel : {window->floating, window->docked}) {
        panel->restoreState(bytes);
        panel->saveState();
    }
    return 0;
}
