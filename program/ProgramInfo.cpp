/*
 * Gathers the facts for the version text and lays them out. libraries() tries to load each library
 * in turn and records the outcome; versionText() then formats the list it is handed without
 * loading anything, though it asks Qt for its version and looks for the translation file itself.
 */
#include "program/ProgramInfo.h"

#include "base/RuntimeLibrary.h"
#include "preview/BarcodeLibrary.h"
#include "sound/AudioLibraries.h"
#include "speech/SpeechLibraries.h"

#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>

namespace ProgramInfo {

QList<Library> libraries()
{
    // The order here is the order of the printed list. The table holds references, so load() acts
    // on the shared library objects, not on copies.
    const std::pair<const char*, RuntimeLibrary&> known[] = {
        {"音の出力 (SDL2)", AudioLibraries::sdl()},
        {"WAV の読み込み (libsndfile)", AudioLibraries::sndfile()},
        {"MIDI の演奏 (FluidSynth)", AudioLibraries::fluidsynth()},
        {"音声合成 (eSpeak NG)", SpeechLibraries::espeak()},
        {"読みの辞書 (MeCab)", SpeechLibraries::mecab()},
        {"バーコード (zint)", BarcodeLibrary::zint()},
    };
    QList<Library> result;
    for (const auto& [role, library] : known) {
        Library fact{QString::fromUtf8(role), library.soname(), false, QString()};
        fact.found = library.load(&fact.reason);
        result.append(fact);
    }
    return result;
}

QString versionText(const QList<Library>& libraries, const QString& settingsPath,
                    bool settingsExist, const QString& translations)
{
    // qVersion() tells the Qt that is running, which may be newer than the one compiled against.
    QString text = QStringLiteral("karimoa %1.%2.%3 (カリモア)\nQt %4\n")
                       .arg(KARIMOA_VERSION_MAJOR)
                       .arg(KARIMOA_VERSION_MINOR)
                       .arg(KARIMOA_VERSION_PATCH)
                       .arg(QString::fromLatin1(qVersion()));
    text += QStringLiteral("ライブラリ:\n");
    // The names are ASCII and line up; the Japanese follows them.
    qsizetype nameWidth = 0;
    // The longest soname sets the column: next to one of 17 characters, one of 12 gets 5 blanks.
    for (const Library& library : libraries)
        nameWidth = std::max(nameWidth, library.soname.size());
    for (const Library& library : libraries) {
        text += QStringLiteral("  ") + library.soname.leftJustified(nameWidth) +
                (library.found ? QStringLiteral("  あり  ") : QStringLiteral("  なし  ")) +
                library.role + (library.found ? QString() : QStringLiteral(": ") + library.reason) +
                QLatin1Char('\n');
    }
    text += QStringLiteral("Qt の日本語訳: ") + translations +
            (QFileInfo(translations).isFile() ? QString() : QStringLiteral(" (なし)")) +
            QLatin1Char('\n');
    text += QStringLiteral("設定ファイル: ") + settingsPath +
            (settingsExist ? QString() : QStringLiteral(" (まだありません)")) + QLatin1Char('\n');
    return text;
}

} // namespace ProgramInfo
