#ifndef ARTIFACTPREFIX_H
#define ARTIFACTPREFIX_H

#include <QDir>

#include <cstring>
#include <string>
#include <vector>

/// Makes libFuzzer write crash reports where the fuzzer was started, not into the
/// working directory a harness switches to for each input. Called from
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

#endif // ARTIFACTPREFIX_H
