#ifndef TW_TESTS_SUPPORT_OPENEDURLS_H
#define TW_TESTS_SUPPORT_OPENEDURLS_H

#include <QList>
#include <QObject>
#include <QUrl>

// Takes the place of the web browser while it lives: every page the program opens through
// QDesktopServices is recorded here instead.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls();
    ~OpenedUrls() override;

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

#endif
