#pragma once

#include <QString>

namespace veltrano::platform {
class Prompts;
class SettingsStore;
class Shell;
}  // namespace veltrano::platform

namespace veltrano::filelist {

// Where "Load Sample/Example Files" says it failed in its error report. The date is part of the text.
inline const QString LocationLoadSamples = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton4_Click ");

// The setting that records the shipped samples.
inline const QString SnapshotKey = QStringLiteral("Snapshot");

class FileList;

// The key both directions of the sample list's scrambling use.
inline const QString SampleKey = QStringLiteral("lanterns");

// Scrambles the UTF-8 bytes of text with the key: each byte plus the next key byte, wrapping from
// 255 to 1. The result holds one character per byte, codes 1 to 255. Lets pending messages run
// once per byte; failure 6 (overflow) from 32767 bytes on, failure 5 for an empty key.
QString EncodeWithKey(const QString& text, const QString& key);
// The reverse of EncodeWithKey; characters above 255 are read as "?".
QString DecodeWithKey(const QString& text, const QString& key);

// The samples folder as it ships, beside the program.
QString samplesBesideProgram(const QString& programFolder);

// Records the files of the samples folder, scrambled, under "Snapshot".
void PrepareSampleList(platform::SettingsStore& settings, const QString& samplesFolder);

// Lists every recorded sample that exists and is not listed yet, then offers to open the
// samples folder.
void LoadSampleFiles(FileList& list, platform::Prompts& prompts, platform::Shell& shell,
                     platform::SettingsStore& settings, const QString& samplesFolder);

// "Load Sample/Example Files".
void LoadSampleFilesButton(FileList& list, platform::Prompts& prompts, platform::Shell& shell,
                           platform::SettingsStore& settings, const QString& samplesFolder);

}  // namespace veltrano::filelist
