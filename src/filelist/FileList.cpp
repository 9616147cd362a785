/*
 * Wraps a QTreeWidget as a 1-based list of entries. Each entry is a top-level item whose column 0
 * holds the text. Every method that takes a position goes through checkedIndex, which throws
 * IndexOutOfBounds outside 1..count() and otherwise returns the 0-based row.
 */
#include "filelist/FileList.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace veltrano::filelist {

FileList::FileList(QTreeWidget& widget) : widget_(widget) {}

int FileList::count() const
{
    return widget_.topLevelItemCount();
}

int FileList::checkedIndex(int position) const
{
    if (position < 1 || position > count())
        throw Failure(failure::IndexOutOfBounds, "");
    // Position 1 is row 0, and position count() is the last row.
    return position - 1;
}

QString FileList::textAt(int position) const
{
    return widget_.topLevelItem(checkedIndex(position))->text(0);
}

void FileList::AppendPath(const QString& path)
{
    // Only selectable and enabled, so the entry cannot be edited in place; the widget owns the
    // item once it is added.
    auto* item = new QTreeWidgetItem(QStringList{path});
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    widget_.addTopLevelItem(item);
}

void FileList::removeAt(int position)
{
    // takeTopLevelItem hands the item back to the caller, so it must be deleted here.
    delete widget_.takeTopLevelItem(checkedIndex(position));
}

void FileList::clear()
{
    widget_.clear();
}

void FileList::setTextAt(int position, const QString& text)
{
    widget_.topLevelItem(checkedIndex(position))->setText(0, text);
}

void FileList::selectAt(int position)
{
    QTreeWidgetItem* item = widget_.topLevelItem(checkedIndex(position));
    // The entry is made current and also selected, so selectedPosition reports it.
    widget_.setCurrentItem(item);
    item->setSelected(true);
}

void FileList::makeVisible(int position)
{
    widget_.scrollToItem(widget_.topLevelItem(checkedIndex(position)));
}

std::optional<int> FileList::selectedPosition() const
{
    const QList<QTreeWidgetItem*> selected = widget_.selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // With more than one entry selected, the first in the selection list decides the position.
    return widget_.indexOfTopLevelItem(selected.first()) + 1;
}

std::optional<int> FileList::entryAt(QPoint point) const
{
    // itemAt works in viewport coordinates, so a point given in the widget's own coordinates is
    // mapped to the viewport first.
    const QPoint inViewport = widget_.viewport()->mapFrom(&widget_, point);
    QTreeWidgetItem* item = widget_.itemAt(inViewport);
    if (!item)
        return std::nullopt;
    return widget_.indexOfTopLevelItem(item) + 1;
}

void FileList::addColumn(const QString& header)
{
    // The new column goes after the last one; with one column, it is column index 1, shown as
    // column 2.
    const int column = widget_.columnCount();
    widget_.setColumnCount(column + 1);
    widget_.headerItem()->setText(column, header);
}

void FileList::setColumnWidth(int column, int pixels)
{
    // Columns are numbered from 1, so column 1 sets the width of widget column 0.
    if (column < 1 || column > widget_.columnCount())
        throw Failure(failure::IndexOutOfBounds, "");
    widget_.setColumnWidth(column - 1, pixels);
}

bool IsInList(const FileList& list, const QString& path)
{
    const int count = list.count();
    bool found = false;
    // A match sets found, and a later mismatch never clears it.
    for (int position = 1; position <= count; ++position) {
        if (list.textAt(position) == path)
            found = true;
    }
    return found;
}

}  // namespace veltrano::filelist
