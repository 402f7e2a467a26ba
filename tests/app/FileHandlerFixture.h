// A document with the File menu's handler over it, the window scripted: what the handler
// asks and shows is recorded, and the dialogs answer from the test's script.
#pragma once

#include "support/DocumentFixture.h"
#include "ScriptedHooks.h"

#include "app/FileHandler.h"
#include "model/LorimatCommand.h"
#include "model/ProductInfo.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

// The recent lists' rule, reached directly.
struct FileHandlerTestAccess {
    static bool addToRecentFiles(FileHandler& files, const QString& path)
    {
        return files.addToRecentList(path, files.recentFiles_, QStringLiteral("RecentFiles"));
    }
};

// A command that does nothing but count as a change, as an edit of the mask would.
class CountedChange : public LorimatCommand {
public:
    explicit CountedChange(GmModel* model) : LorimatCommand(model, QStringLiteral("Counted change")) {}
    void execute() override {}
};

class FileHandlerFixture : public DocumentFixture {
protected:
    FileHandlerFixture() { files = std::make_unique<FileHandler>(); }
    ~FileHandlerFixture() override { files.reset(); }

    QString path(const QString& name) const { return folder.filePath(name); }

    // An 8-bit picture written as a file in the test's folder (format by the extension).
    QString writePicture(const QString& name, QSize size = {24, 16}, const char* format = nullptr)
    {
        QImage pixels(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                pixels.setPixel(x, y, qRgb(x * 9, y * 11, 120));
        const QString file = path(name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        EXPECT_TRUE(pixels.save(file, format));
        return file;
    }

    QString writeBytes(const QString& name, const QByteArray& bytes) const
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path(name)).path()));
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    static QByteArray readBytes(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Opens an image as the File menu does and waits for its session.
    bool open(const QString& file)
    {
        QSignalSpy begun(model(), &GmModel::sessionHasBegun);
        files->loadImage(file);
        return drain() && begun.count() == 1 && model()->sourceImage() &&
               model()->sourceImage()->fileName() == file;
    }

    void makeChange()
    {
        thread->submitCommand(new CountedChange(model()));
        ASSERT_TRUE(drain());
    }

    static QVariant setting(const QString& key)
    {
        QSettings settings;
        return settings.value(QStringLiteral("FileHandling/") + key);
    }
    static void setSetting(const QString& key, const QVariant& value)
    {
        QSettings().setValue(QStringLiteral("FileHandling/") + key, value);
    }

    // The texts of the boxes shown so far.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const ScriptedHooks::Box& box : hooks.boxes)
            texts.append(box.title + QLatin1Char('|') + box.text);
        return texts;
    }

    static QString productName() { return ProductInfo::instance().displayName; }

    QTemporaryDir temporary;
    QDir folder{temporary.path()};
    ScriptedHooks hooks;
    std::unique_ptr<FileHandler> files;
};
