/*
 * Puts together the title and rich text of the program's About box and shows both in a message
 * box, keeping no state.
 */
#include "front-end/aboutbox.h"

#include <QMessageBox>
#include <QXmppGlobal.h>

namespace Qiv {
namespace FE {

QString AboutBox::title()
{
    return tr("About Chatbot");
}

QString AboutBox::text()
{
    // qVersion() names the Qt loaded at run time, while the QtKeychain version is a text fixed
    // when the program is built.
    const QString libraries = QStringLiteral("Qt %1, QXmpp %2, QtKeychain %3")
                                  .arg(QLatin1String(qVersion()), QXmppVersion(),
                                      QStringLiteral(QTKEYCHAIN_VERSION_TEXT));
    return tr("<h3>Chatbot %1</h3>"
              "<p>Build a rule-based chatbot, try it and put it on a chat account.</p>"
              "<p>Licence: %2</p>"
              "<p>Libraries: %3</p>")
        .arg(QStringLiteral(CHATBOT_VERSION), QStringLiteral(CHATBOT_LICENSE), libraries);
}

void AboutBox::show(QWidget *parent)
{
    QMessageBox::about(parent, title(), text());
}

} // namespace FE
} // namespace Qiv
