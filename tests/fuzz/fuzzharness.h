#ifndef FUZZHARNESS_H
#define FUZZHARNESS_H

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

/// Makes libFuzzer write crash reports where the fuzzer was started, not into the
/// working directory the harness switches to for each input. Called from
/// LLVMFuzzerInitialize; an -artifact_prefix given on the command line wins.
inline void keepArtifactsWhereStarted(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0)
            return;
    }
    static std::string prefix = "-artifact_prefix=" + QDir::currentPath().toStdString() + "/";
    static std::vector<char *> arguments((*argv), (*argv) + *argc);
    arguments.push_back(&prefix[0]);
    arguments.push_back(nullptr);
    *argc = int(arguments.size()) - 1;
    *argv = arguments.data();
}

/// Runs `check` on the input, when it is at most `maxSize` bytes, inside an empty
/// directory of the fuzzer's own (removed at exit) for the files the code under test
/// writes or reads.
template<typename Check>
int checkInWorkingDirectory(const uint8_t *data, size_t size, size_t maxSize, const Check &check)
{
    static QTemporaryDir directory;
    if (size > maxSize)
        return 0;
    const QString previousDirectory = QDir::currentPath();
    QDir::setCurrent(directory.path());
    check(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    QDir::setCurrent(previousDirectory);
    return 0;
}

#endif // FUZZHARNESS_H
