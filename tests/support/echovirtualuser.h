#ifndef QIV_TEST_ECHOVIRTUALUSER_H
#define QIV_TEST_ECHOVIRTUALUSER_H

#include "chat-adapters/virtualuser.h"

#include <QPixmap>
#include <QString>

/// Answers "echo: " and the first 20 characters of what it is told.
class EchoVirtualUser : public Qiv::CA::VirtualUser
{
public:
    QString getResponse(const QString &input, const Qiv::CA::ContactInfo &) override
    {
        return QStringLiteral("echo: ") + input.left(20);
    }
    QPixmap getAvatar() override { return QPixmap(); }
};

#endif // QIV_TEST_ECHOVIRTUALUSER_H
