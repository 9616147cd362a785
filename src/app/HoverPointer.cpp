/*
 * Sets the main window's mouse pointer from mouse moves over watched widgets. One event filter,
 * owned by the window, sees each move on a registered button or background surface and asks for
 * the custom or the default pointer, never over the busy one. Mouse tracking is turned on so that
 * moves arrive without a pressed button.
 */
#include "app/HoverPointer.h"

#include "app/Form1.h"

#include <QMouseEvent>
#include <QWidget>

namespace veltrano::app {

void pointerToDefaultUnlessBusy(Form1& form)
{
    if (form.mousePointer() != procedures::BusyPointer)
        form.setMousePointer(procedures::DefaultPointer);
}

HoverPointer::HoverPointer(Form1& form) : QObject(&form), form_(form) {}

void HoverPointer::watchButton(QWidget* button)
{
    buttons_.insert(button);
    button->setMouseTracking(true);
    button->installEventFilter(this);
}

void HoverPointer::watchBackground(QWidget* surface)
{
    backgrounds_.insert(surface);
    surface->setMouseTracking(true);
    surface->installEventFilter(this);
}

bool HoverPointer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseMove)
        return false;
    if (buttons_.contains(watched)) {
        if (form_.mousePointer() != procedures::BusyPointer)
            form_.setMousePointer(procedures::CustomPointer);
    } else if (backgrounds_.contains(watched)) {
        // A move that a child passed on to its parent happened over the child, not the free area.
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!static_cast<QWidget*>(watched)->childAt(point))
            pointerToDefaultUnlessBusy(form_);
    }
    // Returning false lets every event go on to the widget unchanged.
    return false;
}

}  // namespace veltrano::app
