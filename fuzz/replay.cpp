// Replays every kept input of one fuzz target's corpus through its entry point, so that
// an input that once crashed a reader fails the ordinary test run if it ever does again.
//   fuzz_replay TARGET CORPUS_FOLDER

#include "FuzzTargets.h"

#include "base/RegularFile.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET CORPUS_FOLDER\n");
        return 2;
    }
    const FuzzTargets::Target* target = FuzzTargets::find(argv[1]);
    if (!target) {
        std::fprintf(stderr, "fuzz_replay: no target %s\n", argv[1]);
        return 2;
    }
    FuzzTargets::initialize(&argc, &argv);
    const QDir corpus(QString::fromLocal8Bit(argv[2]));
    const QStringList names = corpus.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const RegularFile::Read read = RegularFile::read(corpus.filePath(name), 64 << 20);
        if (!read.ok()) {
            std::fprintf(stderr, "fuzz_replay: cannot read %s\n", qPrintable(name));
            return 1;
        }
        target->run(read.bytes);
    }
    std::printf("%s: %lld inputs replayed\n", target->name, static_cast<long long>(names.size()));
    // An empty corpus would replay nothing and pass: a lost folder is a failure.
    return names.isEmpty() ? 1 : 0;
}
