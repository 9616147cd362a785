#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// A file the program looks for beside itself (here: beside the test binary), there for one test.
// A folder made for it goes with it.
struct FileBesideProgram {
    QString path;
    QString madeFolder;

    FileBesideProgram(const QString& relativePath, const QByteArray& content)
        : path(QCoreApplication::applicationDirPath() + "/" + relativePath)
    {
        const QString folder = QFileInfo(path).path();
        if (!QFileInfo::exists(folder)) {
            QDir().mkpath(folder);
            madeFolder = folder;
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
    }
    FileBesideProgram(const FileBesideProgram&) = delete;
    FileBesideProgram& operator=(const FileBesideProgram&) = delete;
    ~FileBesideProgram()
    {
        QFile::remove(path);
        if (!madeFolder.isEmpty())
            QDir(madeFolder).removeRecursively();
    }
};
