#pragma once

#include <QString>

class RuntimeLibrary;

// The synthesiser (eSpeak NG, with the sound libraries it brings) and the morphological
// dictionary's library (MeCab) are opened when the speech thread first starts, not when
// the program starts: a run that never speaks never loads them. SpeechLibraries.cpp
// forwards every function of theirs that the speech code calls (see RuntimeLibrary).
namespace SpeechLibraries {

RuntimeLibrary& espeak();
RuntimeLibrary& mecab();
// Their file names as the dynamic loader knows them.
QString espeakName();
QString mecabName();

} // namespace SpeechLibraries
