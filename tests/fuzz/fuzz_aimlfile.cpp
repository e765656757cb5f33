// Feeds arbitrary bytes, as an AIML file, to every reader of AIML files from outside: the
// import, the interpreter's loading, "learn" and its variables and substitutions files,
// and the word substitutions. Unlike the interpreter's target the input is not kept
// small: the bounds on nesting, elements and entities are what is under test.

#include "back-end/aiml/aimlimport.h"
#include "back-end/rule/rule.h"
#include "fuzzharness.h"
#include "nlp-engine/aimlparser/aimlparser.h"
#include "nlp-engine/aimlparser/wordsubstitutions.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace {

// Large enough to nest far beyond the readers' bound.
constexpr size_t MaxInputSize = 256 * 1024;
const QString FileName = QStringLiteral("input.aiml");
const QString Learner = QStringLiteral(
    "<aiml><category><pattern>LEARN</pattern><template><learn>input.aiml</learn>ok</template>"
    "</category></aiml>");

void readAsFile(const QByteArray &bytes)
{
    {
        QFile file(FileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return;
    }
    Qiv::BE::AimlImport import;
    import.read({FileName});
    import.takeCategories();

    QByteArray logText;
    QBuffer log(&logText);
    log.open(QIODevice::WriteOnly);
    AIMLParser parser(&log);
    parser.loadAimlFile(FileName);
    parser.loadAimlString(QString::fromUtf8(bytes));
    parser.loadAimlString(Learner);
    parser.getResponse(QStringLiteral("learn"), false);
    parser.loadVariables(FileName, true);
    parser.loadSubstitutions(FileName);
    Qiv::Aiml::WordSubstitutions::fromFile(FileName);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    keepArtifactsWhereStarted(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return checkInWorkingDirectory(data, size, MaxInputSize, readAsFile);
}
