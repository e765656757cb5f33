#ifndef QIV_NLP_ROTATINGLOGFILE_H
#define QIV_NLP_ROTATINGLOGFILE_H

#include <QFile>
#include <QIODevice>
#include <QString>

namespace Qiv {
namespace Nlp {

/// A write-only log file that stays within a size: a write that would take it past
/// maxBytes first moves it aside as "NAME.1" (an earlier "NAME.1" becoming "NAME.2",
/// and so on up to keptFiles of them, the oldest dropped) and starts it afresh. A file
/// goes past maxBytes only by a single write larger than that. Every write is on disk
/// when it returns (no buffer of its own).
class RotatingLogFile : public QIODevice
{
public:
    RotatingLogFile(const QString &fileName, qint64 maxBytes, int keptFiles);
    ~RotatingLogFile() override;

    /// Opens write-only (any other mode fails), emptying the file; the files moved
    /// aside earlier stay.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }

    QString fileName() const { return m_file.fileName(); }
    /// The name of the `index`-th file moved aside, 1 being the most recent.
    QString keptFileName(int index) const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void rotate();

    QFile m_file;
    const qint64 m_maxBytes;
    const int m_keptFiles;
    // What the file holds: counted, as asking the file system costs a call per write.
    qint64 m_size = 0;
};

} // namespace Nlp
} // namespace Qiv

#endif // QIV_NLP_ROTATINGLOGFILE_H
