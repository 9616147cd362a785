#pragma once

#include <QString>

namespace veltrano::app {

// The place each reporting procedure names in its error report. The date is part of the text.
inline const QString LocationFormLoad = QStringLiteral("in Pivarel2021/08/31.Form1.Form_Load ");
inline const QString LocationClearList = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton1_Click ");
inline const QString LocationHelp = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton2_Click ");
inline const QString LocationAddFiles = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton3_Click ");
inline const QString LocationLoadSamples = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton4_Click ");
inline const QString LocationAddFolder = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton6_Click ");
inline const QString LocationStartRotating = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton7_Click ");
inline const QString LocationFolderWalk =
    QStringLiteral("in Morvanthe2021/08/31.AddFolder.GetSubDirectories2016 ");

}  // namespace veltrano::app
