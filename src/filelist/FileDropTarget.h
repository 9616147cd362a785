#pragma once

#include <QObject>
#include <functional>

class QMimeData;
class QTreeWidget;

namespace veltrano::filelist {

// Makes the list take drags from outside: the list's own drop handling only knows its items,
// so drag and drop events on its viewport are handed to these two instead.
class FileDropTarget : public QObject {
public:
    // The effect to show for data offered with effect; 0 refuses the drop.
    std::function<int(const QMimeData& data, int effect)> dragOver;
    std::function<void(const QMimeData& data)> drop;

    explicit FileDropTarget(QTreeWidget& list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace veltrano::filelist
