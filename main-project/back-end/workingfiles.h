#ifndef QIV_BE_WORKINGFILES_H
#define QIV_BE_WORKINGFILES_H

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace Qiv {
namespace BE {

/// The files the program keeps in its working folder, named once for the window, the
/// service and the back end. The engine names its own: its trace log and the
/// conversation memories (Nlp::AimlEngine::LogFileName and MemoryFileName); the rule
/// file's recovery copy and refused copy are named after it (RuleFile).
namespace WorkingFiles {

/// The rule base.
inline const QString RulesFileName = QStringLiteral("rules.dat");
/// Every chat exchange, appended (ConversationLog).
inline const QString ConversationLogName = QStringLiteral("chat_conversations.log");
/// The test conversations replayed after every teaching (TestConversationFile).
inline const QString TestConversationsName = QStringLiteral("test_conversations.txt");
/// The unanswered questions not to be listed (IgnoredQuestionsFile).
inline const QString IgnoredQuestionsName = QStringLiteral("ignored_questions.txt");
/// The bot's properties (BotProperties).
inline const QString BotPropertiesName = QStringLiteral("bot_properties.json");

/// The file `name` in the folder of the rules file `rulesFile` (the working folder
/// when empty): the files kept with the bot.
inline QString besideRules(const QString &rulesFile, const QString &name)
{
    const QDir folder = rulesFile.isEmpty() ? QDir::current() : QFileInfo(rulesFile).dir();
    return folder.filePath(name);
}

} // namespace WorkingFiles
} // namespace BE
} // namespace Qiv

#endif // QIV_BE_WORKINGFILES_H
