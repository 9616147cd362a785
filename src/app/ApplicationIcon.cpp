/*
 * Builds the program's icon from a Qt resource path on each call.
 */
#include "app/ApplicationIcon.h"

namespace veltrano::app {

QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/veltrano/veltrano.svg"));
}

}  // namespace veltrano::app
