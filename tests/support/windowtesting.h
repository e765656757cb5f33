#ifndef WINDOWTESTING_H
#define WINDOWTESTING_H

#include <QObject>
#include <QString>

class QWidget;

namespace Qiv {
namespace Test {

/// Shows `window` and waits until it is exposed and active, so that key presses and
/// shortcuts reach it as they reach a user's window. False when it did not get there.
bool showActive(QWidget *window);

/// The child of `parent` with the object name `name`; a test that asks for a child the
/// window does not have is wrong, so a missing one asserts.
template<class T> T *namedChild(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(found, "namedChild", name);
    return found;
}

} // namespace Test
} // namespace Qiv

#endif // WINDOWTESTING_H
