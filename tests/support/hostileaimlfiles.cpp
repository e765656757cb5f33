/*
 * Builds input that is hard on an AIML reader and puts it on disk. The make() function picks the
 * recipe for a kind: generated bytes go through write(), while pipes, links and folders are made
 * by system calls. Failures come back as false, so a test can stop before it relies on a missing
 * file.
 */
#include "support/hostileaimlfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace Qiv {
namespace Test {

namespace HostileAimlFiles {

QByteArray document(const QString &pattern, const QString &answer)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<aiml version=\"1.0.1\">"
                          "<category><pattern>%1</pattern><template>%2</template></category>"
                          "</aiml>\n")
        .arg(pattern, answer)
        .toUtf8();
}

QByteArray nested(int count)
{
    return "<aiml>" + QByteArray("<x>").repeated(count) + QByteArray("</x>").repeated(count)
        + "</aiml>";
}

QByteArray entityBomb()
{
    // Ten levels of ten: 10^10 copies of the first, the size of the file kept near 200 KB
    // by a long first entity, as the "quadratic blowup" form does.
    QByteArray bytes = "<?xml version=\"1.0\"?>\n<!DOCTYPE aiml [\n<!ENTITY e0 \""
        + QByteArray(200000, 'a') + "\">\n";
    // Each level names the one before ten times: e1 is ten of e0, e2 a hundred. With 200,000 bytes
    // in e0, e10 would come to 2×10^15 bytes.
    for (int level = 1; level <= 10; ++level) {
        bytes += "<!ENTITY e" + QByteArray::number(level) + " \"";
        for (int copy = 0; copy < 10; ++copy)
            bytes += "&e" + QByteArray::number(level - 1) + ';';
        bytes += "\">\n";
    }
    return bytes
        + "]>\n<aiml><category><pattern>BOOM</pattern><template>&e10;</template></category>"
          "</aiml>\n";
}

bool write(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool make(Kind kind, const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    switch (kind) {
    case Kind::EntityBomb:
        return write(fileName, entityBomb());
    case Kind::DeepNesting:
        return write(fileName, nested(100000));
    case Kind::Fifo:
        return mkfifo(name.constData(), 0600) == 0;
    case Kind::LinkToFifo:
        // The pipe is made first, under the link's name plus ".fifo". The link holds only the bare
        // file name, which resolves against the link's own folder, so the two must stay side by
        // side.
        return mkfifo(QFile::encodeName(fileName + ".fifo").constData(), 0600) == 0
            && QFile::link(QFileInfo(fileName + ".fifo").fileName(), fileName);
    case Kind::DevZero:
        return QFile::link(QStringLiteral("/dev/zero"), fileName);
    case Kind::Folder:
        return QDir().mkpath(fileName);
    case Kind::OverSize: {
        // Starts with a well-formed document and is then stretched to 16,777,217 bytes, one over
        // 16 MiB, without writing the rest.
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(document("BIG", "big")) > 0
            && file.resize(16 * 1024 * 1024 + 1);
    }
    }
    return false;
}

} // namespace HostileAimlFiles

} // namespace Test
} // namespace Qiv
