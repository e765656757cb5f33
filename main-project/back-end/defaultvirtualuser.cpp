#include "back-end/defaultvirtualuser.h"

#include "nlp-engine/randomint.h"

#include <QDateTime>
#include <QFile>
#include <QPixmap>

namespace Qiv {
namespace BE {

namespace {

const QString LogFileName = QStringLiteral("chat_conversations.log");
const QString ErrorLineFormat = QStringLiteral("%1 ERROR: %2");
const QString AnsweringUser = QStringLiteral("Default");
const QString NoEngineError = QStringLiteral("No engine set!");
const QString NoEvasivesError = QStringLiteral("No evasives found!");

} // namespace

DefaultVirtualUser::DefaultVirtualUser(Nlp::Engine *engine, QObject *parent)
    : QObject(parent), m_engine(engine), m_logFile(LogFileName)
{
    // The signal names its argument "BE::Conversation::Entry"; queued connections and
    // signal spies find the type only under that spelling.
    qRegisterMetaType<Conversation::Entry>("BE::Conversation::Entry");
    const bool lastLineCutShort = readLog();
    // A log that cannot be opened for appending (read-only directory) leaves the
    // chat working: entries are still kept, emitted and answered.
    m_logFile.open(QIODevice::WriteOnly | QIODevice::Append);
    // Otherwise the next line would be appended to the cut one and never read back.
    if (lastLineCutShort)
        writeLogLine(QString());
}

QString DefaultVirtualUser::getResponse(const QString &input, const CA::ContactInfo &contact)
{
    if (!m_engine) {
        logError(NoEngineError);
        return QString();
    }

    Nlp::MatchList matches;
    QString response = m_engine->getResponse(input, matches);
    const bool matched = !response.isEmpty() && !matches.isEmpty();
    if (!matched) {
        if (m_evasives.isEmpty()) {
            logError(NoEvasivesError);
            response.clear();
        } else {
            response = randomElement(m_evasives);
        }
    }

    const QString from = contact.fullName.isEmpty() ? contact.username : contact.fullName;
    const Conversation::Entry entry(
        QDateTime::currentDateTime(), from, AnsweringUser, input, response, matched);
    m_conversation.append(entry);
    logConversationEntry(entry);
    emit newConversationEntry(entry);
    return response;
}

QPixmap DefaultVirtualUser::getAvatar()
{
    return QPixmap();
}

void DefaultVirtualUser::setEvasives(const QStringList &evasives)
{
    m_evasives = evasives;
}

void DefaultVirtualUser::setNlpEngine(Nlp::Engine *engine)
{
    m_engine = engine;
}

const Conversation &DefaultVirtualUser::chatConversations() const
{
    return m_conversation;
}

QString DefaultVirtualUser::logFileName()
{
    return LogFileName;
}

bool DefaultVirtualUser::readLog()
{
    if (!m_logFile.open(QIODevice::ReadOnly))
        return false;
    const QByteArray log = m_logFile.readAll();
    m_conversation = Conversation(QString::fromUtf8(log));
    m_logFile.close();
    return !log.isEmpty() && !log.endsWith('\n');
}

void DefaultVirtualUser::logError(const QString &msg)
{
    writeLogLine(ErrorLineFormat.arg(
        QDateTime::currentDateTime().toString(Conversation::logDateTimeFormat()), msg));
}

void DefaultVirtualUser::logConversationEntry(const Conversation::Entry &entry)
{
    writeLogLine(entry.toString());
}

// Each line is flushed at once so that the log survives a crash and a new virtual
// user reading the file sees every exchange made so far.
void DefaultVirtualUser::writeLogLine(const QString &line)
{
    if (!m_logFile.isOpen())
        return;
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    m_logFile.write(bytes);
    m_logFile.flush();
}

} // namespace BE
} // namespace Qiv
