/*
 * Records the files of the samples folder as one scrambled text in the settings, and reads it back
 * to list them. PrepareSampleList joins the folder's file paths with "|", encodes that text with
 * SampleKey and saves it under SnapshotKey. LoadSampleFiles reads the same setting, decodes it
 * with the same key and appends each path that exists and is not listed yet. Both directions share
 * one byte loop and differ only in their shift.
 */
#include "filelist/SampleFiles.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"
#include "filelist/AddFolder.h"
#include "filelist/FileList.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/NumberedProcedure.h"
#include "procedures/ProgramEnd.h"
#include "procedures/SettingNames.h"

namespace veltrano::filelist {

namespace {

// The counters are 16-bit: 32766 is the longest text they get through.
constexpr qsizetype LongestText = 32766;
constexpr int NotInCodePage = '?';

inline const QString Separator = QStringLiteral("|");
inline const QString OpenFolderQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so that you "
    "can view them before working with them)?");
// Read with the Boolean false as default, which the store hands back as text.
inline const QString AbsentSnapshot = QStringLiteral("False");

void checkLength(qsizetype length)
{
    if (length > LongestText)
        throw Failure(failure::Overflow, "");
}

// Each code of the text shifted by the key's codes in turn; shift gives the new code.
template <typename Shift>
QByteArray scrambled(const QByteArray& codes, const QString& key, Shift shift)
{
    checkLength(codes.size());
    const QByteArray keyCodes = key.toUtf8();
    // An empty text with an empty key is not refused: the loop never runs, so no key byte is read
    // and the result is empty.
    if (keyCodes.isEmpty() && !codes.isEmpty())
        throw Failure(failure::InvalidArgument, "");
    QByteArray result;
    result.reserve(codes.size());
    qsizetype p = 0;
    for (const char code : codes) {
        procedures::letPendingMessagesRun();
        const int k = static_cast<unsigned char>(keyCodes.at(p));
        // The key repeats, so with a three-byte key the fourth code is shifted by the first key
        // byte again.
        p = (p + 1) % keyCodes.size();
        result.append(static_cast<char>(shift(static_cast<unsigned char>(code), k)));
    }
    return result;
}

QString sampleListFrom(const QString& folder)
{
    const FileNameArray names = GetFiles(folder, QStringLiteral("*.*"));
    QStringList paths;
    // GetFiles' names start at position 1, so position 0 is skipped; two found files a and b give
    // "folder/a|folder/b".
    for (int i = 1; i <= names.upperBound(); ++i)
        paths.append(folder + QLatin1Char('/') + names.at(i));
    return paths.join(Separator);
}

}  // namespace

QString EncodeWithKey(const QString& text, const QString& key)
{
    // Example: code 250 plus key byte 10 makes 260, above 255, so it wraps to 5.
    const auto shifted = [](int c, int k) { return c + k > 255 ? c + k - 255 : c + k; };
    // fromLatin1 keeps one character per byte, which lets DecodeWithKey read each code back from
    // its character value.
    return QString::fromLatin1(scrambled(text.toUtf8(), key, shifted));
}

QString DecodeWithKey(const QString& text, const QString& key)
{
    // The limit counts characters here, since the encoded text holds one character per byte.
    checkLength(text.size());
    QByteArray codes;
    codes.reserve(text.size());
    for (const QChar c : text)
        codes.append(static_cast<char>(c.unicode() > 255 ? NotInCodePage : c.unicode()));
    // Example: 5 minus key byte 10 is -5, below 1, so it becomes 250, which undoes the encode
    // example.
    const auto shiftedBack = [](int d, int k) { return d - k < 1 ? d - k + 255 : d - k; };
    return QString::fromUtf8(scrambled(codes, key, shiftedBack));
}

QString samplesBesideProgram(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Samples");
}

void PrepareSampleList(platform::SettingsStore& settings, const QString& samplesFolder)
{
    const QString list = sampleListFrom(samplesFolder);
    settings.saveSetting(procedures::SettingsApplication, procedures::SettingsSection, SnapshotKey,
                         EncodeWithKey(list, SampleKey));
}

void LoadSampleFiles(FileList& list, platform::Prompts& prompts, platform::Shell& shell,
                     platform::SettingsStore& settings, const QString& samplesFolder)
{
    // When the setting is absent, the default text is decoded like any stored value.
    const QString stored = settings.getSetting(procedures::SettingsApplication, procedures::SettingsSection,
                                               SnapshotKey, AbsentSnapshot);
    const QString samples = DecodeWithKey(stored, SampleKey);
    if (!samples.isEmpty()) {
        for (const QString& path : samples.split(Separator)) {
            // A path already listed is skipped, so loading twice adds nothing new.
            if (platform::FileExists(path) && !IsInList(list, path))
                list.AppendPath(path);
        }
    }
    // The offer to open the folder comes whether or not any sample was listed.
    const int answer = prompts.messageBox(OpenFolderQuestion, platform::StyleYesNo, procedures::applicationTitle());
    if (answer == platform::AnswerYes)
        shell.openFolder(samplesFolder + QLatin1Char('/'));
}

void LoadSampleFilesButton(FileList& list, platform::Prompts& prompts, platform::Shell& shell,
                           platform::SettingsStore& settings, const QString& samplesFolder)
{
    // The load runs as numbered statement 100, so its failure is reported under
    // LocationLoadSamples.
    procedures::runNumberedProcedure({{100, [&] { LoadSampleFiles(list, prompts, shell, settings, samplesFolder); }}},
                                     prompts, LocationLoadSamples);
}

}  // namespace veltrano::filelist
