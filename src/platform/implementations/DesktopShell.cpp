/*
 * Opens folders as local-file URLs and web addresses only after webAddressUrl accepts them,
 * turning anything else into a Failure.
 */
#include "platform/implementations/DesktopShell.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"

#include <QDesktopServices>

namespace veltrano::platform {

std::optional<QUrl> DesktopShell::webAddressUrl(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

void DesktopShell::openFolder(const QString& folder)
{
    // fromLocalFile keeps "#", "?" and "%" in a folder name as part of the path.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void DesktopShell::openWebAddress(const QString& address)
{
    const std::optional<QUrl> url = webAddressUrl(address);
    if (!url)
        throw Failure(failure::InvalidArgument, "Only http and https addresses are opened: " + address.toStdString());
    QDesktopServices::openUrl(*url);
}

}  // namespace veltrano::platform
