/*
 * Gives the file list tests a throwaway folder tree and a list widget to fill. MadeTree owns a
 * temporary folder that goes away with it. Its helpers make folders, one-byte files, symbolic
 * links and named pipes under that root, and each helper checks its step with a gtest assertion.
 * ListWidget pairs a tree widget with the FileList built over it and reads the list's texts back
 * in order.
 */
#pragma once

#include "filelist/FileList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace veltrano::filelist::testing {

// A folder tree a test makes for itself; every path is given relative to its root.
class MadeTree {
public:
    // The root gets a fixed mode at once, so tests do not depend on the mode the temporary folder
    // was made with.
    MadeTree() { QFile::setPermissions(dir_.path(), QFile::Permissions(0x7755)); }

    QString root() const { return dir_.path(); }
    QString path(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

    void folder(const QString& relative) const { ASSERT_TRUE(QDir(root()).mkpath(relative)) << relative.toStdString(); }
    // Each file holds one byte. An empty permissions set, the default, leaves the created mode
    // alone. A failing ASSERT here returns only from this helper, not from the calling test.
    void file(const QString& relative, QFile::Permissions permissions = {}) const
    {
        QFile made(path(relative));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly)) << relative.toStdString();
        made.write("x");
        made.close();
        if (permissions) {
            ASSERT_TRUE(made.setPermissions(permissions));
        }
    }
    void files(const QStringList& relatives) const
    {
        for (const QString& relative : relatives)
            file(relative);
    }
    void link(const QString& target, const QString& relative) const
    {
        ASSERT_TRUE(QFile::link(target, path(relative))) << relative.toStdString();
    }
    void fifo(const QString& relative) const
    {
        ASSERT_EQ(mkfifo(QFile::encodeName(path(relative)).constData(), 0600), 0);
    }

private:
    QTemporaryDir dir_;
};

constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

// A list widget as the window has it, and the file list over it.
struct ListWidget {
    QTreeWidget widget;
    // Declared after widget, so the widget exists when FileList is built over it.
    FileList list{widget};

    QStringList texts() const
    {
        QStringList result;
        // Positions run from 1 to count(), both ends included.
        for (int position = 1; position <= list.count(); ++position)
            result << list.textAt(position);
        return result;
    }
};

}  // namespace veltrano::filelist::testing
