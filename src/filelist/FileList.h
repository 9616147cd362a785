#pragma once

#include <QPoint>
#include <QString>
#include <optional>

class QTreeWidget;

namespace veltrano::filelist {

// The file list: the entries of the list widget and nothing else. Positions run from 1 to count()
// in display order; each entry holds one text, the full path of a file. A position outside that
// range is failure 35600, as the list control raises it.
class FileList {
public:
    explicit FileList(QTreeWidget& widget);

    int count() const;
    QString textAt(int position) const;

    // The one add operation: a new last entry with exactly this text, whatever it holds.
    void AppendPath(const QString& path);

    void removeAt(int position);
    void clear();
    void setTextAt(int position, const QString& text);
    void selectAt(int position);
    void makeVisible(int position);

    // The position of the selected entry, if any.
    std::optional<int> selectedPosition() const;

    // The entry under a point given in the list widget's own coordinates, if any.
    std::optional<int> entryAt(QPoint point) const;

    // Adds a column with the header text and every other property at its default.
    void addColumn(const QString& header);
    // Sets the width of a column, numbered from 1, in pixels.
    void setColumnWidth(int column, int pixels);

private:
    int checkedIndex(int position) const;

    QTreeWidget& widget_;
};

// True when some entry's text equals path exactly (case-sensitive, no normalising). The count is
// read once and every entry is visited.
bool IsInList(const FileList& list, const QString& path);

}  // namespace veltrano::filelist
