#ifndef TW_UI_MAINWINDOW_BROWSER_H
#define TW_UI_MAINWINDOW_BROWSER_H

#include <QTextBrowser>

// The Tip window's text view. It never navigates: an activated link opens in the desktop's
// web browser, a relative one as a page under the help root, and the text shown stays.
//
// Only web and file addresses are handed on (http, https, file); a link of any other
// scheme is refused and logged, since the desktop would run whatever handles it. A help page
// that is not installed is named in a box.
class Browser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
};

#endif
