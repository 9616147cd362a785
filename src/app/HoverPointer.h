#pragma once

#include <QObject>
#include <QSet>

class QWidget;

namespace veltrano::app {

class Form1;

// The window's pointer back to the arrow, unless it shows the hourglass.
void pointerToDefaultUnlessBusy(Form1& form);

// Hover styling: the hand over the push buttons, the arrow over the window background and the
// frame. Neither ever replaces the hourglass. Controls it does not watch keep whatever pointer the
// mouse brought to them.
class HoverPointer : public QObject {
public:
    explicit HoverPointer(Form1& form);

    void watchButton(QWidget* button);
    // A surface whose free area shows the arrow; moves over its children do not count.
    void watchBackground(QWidget* surface);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& form_;
    QSet<const QObject*> buttons_;
    QSet<const QObject*> backgrounds_;
};

}  // namespace veltrano::app
